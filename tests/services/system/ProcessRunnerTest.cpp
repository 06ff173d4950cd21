// The process runner on the emulated host: the wait, quoted paths, a name too long.
#include "ProcessRunner.h"
#include "EmulatedHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace relogio::services {
namespace {

class ProcessRunner : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("relogio-runner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    platform::Host makeHost() { return platform::makeEmulatedHost(folder_ / "host"); }
    std::filesystem::path folder_;
};

TEST_F(ProcessRunner, WaitsForTheExitCodeServingTheWindowMeanwhile) {
    platform::Host host = makeHost();
    EXPECT_EQ(runProcess(host, u"sh -c \"exit 7\"", platform::ShowHidden, true), 7u);
    int served = 0;
    EXPECT_EQ(runProcess(host, u"sh -c \"sleep 0.5; exit 1\"", platform::ShowHidden, true, [&] { ++served; }),
              1u);
    EXPECT_GE(served, 3) << "the window's messages are handled every 100 ms while the process runs";
}

// Unquoted, "<folder>/prog dir/reg.bat" would start the program "<folder>/prog" with the argument
// "dir/reg.bat": the quotes make the whole path the program.
TEST_F(ProcessRunner, QuotedPathRunsTheScriptAndNotAProgramNamedLikeItsFirstWord) {
    platform::Host host = makeHost();
    const auto decoy = folder_ / "prog";
    std::ofstream(decoy) << "#!/bin/sh\ntouch '" << (folder_ / "decoy ran").string() << "'\n";
    std::filesystem::permissions(decoy, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(folder_ / "prog dir");
    const auto script = folder_ / "prog dir" / "reg.bat";
    std::ofstream(script) << "reg add \"HKLM\\Software\\Relogio\" /v Ran /d yes /f\r\n";

    EXPECT_EQ(runProcess(host, quotedCommandLine(script.u16string()), platform::ShowHidden, true), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "decoy ran"));
    EXPECT_EQ(host.registry().openKey(u"Software\\Relogio")->readString(u"Ran"), u"yes");

    EXPECT_EQ(runProcess(host, script.u16string(), platform::ShowHidden, true), 0u);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "decoy ran")) << "the unsafe form runs the decoy";
}

// A name longer than the file system allows cannot even be looked up; that is a creation error
// like any other, not an exception out of the runner.
TEST_F(ProcessRunner, ScriptNameTooLongIsACreationError) {
    platform::Host host = makeHost();
    for (const char* extension : {".bat", ".exe"}) {
        const auto program = folder_ / (std::string(300, 'x') + extension);
        std::uint32_t result = 0;
        EXPECT_NO_THROW(
            result = runProcess(host, quotedCommandLine(program.u16string()), platform::ShowHidden, true))
            << extension;
        EXPECT_EQ(result, 206u) << extension << ": the filename or extension is too long";
    }
}

} // namespace
} // namespace relogio::services
