// The process runner against the emulated host on Linux and against the Win32 host under Wine.
#include "HostContract.h"
#include "ProcessRunner.h"
#include "TimeSyncScript.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace relogio::services {
namespace {

using namespace platform;
using platform::testing::HostContract;
using relogio::testing::writeFile;
using namespace std::chrono_literals;

// Adds run(), which starts a program hidden, waits for it and returns its exit code.
class ProcessRunnerContract : public HostContract {
protected:
    std::uint32_t run(const std::filesystem::path& program) {
        return runProcess(host(), quotedCommandLine(program.u16string()), ShowHidden, true);
    }
};

// The script that the adjustment command writes, the program's own.
const std::string RegistryScript(TimeSyncScript);

// Writes the program's own script to the scratch folder, runs it waiting, and checks both that the
// handler was called and that the registry holds the values the script sets.
TEST_F(ProcessRunnerContract, RegistryScriptRunsAndItsValuesReadBack) {
    const auto script = scratch() / "reg.bat";
    writeFile(script, RegistryScript);
    bool handled = false;
    const auto exitCode =
        runProcess(host(), quotedCommandLine(script.u16string()), ShowHidden, true, [&] { handled = true; });
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(handled);

    const auto zone = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->readString(u"DynamicDaylightTimeDisabled"), u"1");
    EXPECT_EQ(zone->readString(u"DisableAutoDaylightTimeSet"), u"1");
    const auto time = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->readString(u"Type"), u"NoSync");
    const auto servers =
        host().registry().openKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers");
    ASSERT_NE(servers, nullptr);
    // Under Servers, both the value named "0" and the default value must read "0", and no subkey
    // may remain.
    EXPECT_EQ(servers->readString(u"0"), u"0");
    EXPECT_EQ(servers->readString(u""), u"0");
    EXPECT_EQ(servers->subkeyNames().size(), 0u);
}

// The host as the backend makes it, but with the program file and the temporary folder given.
class FoldersGiven : public Paths {
public:
    // Keeps a reference to base, so base must outlive this object; the two paths are returned as
    // given.
    FoldersGiven(Host& base, std::u16string programFile, std::u16string temporary)
        : base_(base), programFile_(std::move(programFile)), temporary_(std::move(temporary)) {}
    std::u16string programFilePath() override { return programFile_; }
    // Short names and the delimiter are taken from the base host unchanged.
    std::optional<std::u16string> shortPathName(const std::u16string& path) override {
        return base_.paths().shortPathName(path);
    }
    char16_t delimiter() override { return base_.paths().delimiter(); }
    std::u16string temporaryFolder() override { return temporary_; }

private:
    Host& base_;
    std::u16string programFile_;
    std::u16string temporary_;
};

// Builds a Host sharing every part of base except its paths, which come from FoldersGiven. Each
// borrowed pointer comes from shared_ptr's aliasing constructor with an empty owner, so the new
// Host never deletes base's parts and base must outlive it.
Host withFolders(Host& base, const std::filesystem::path& programFile, const std::u16string& temporary) {
    auto borrowed = [](auto& part) {
        return std::shared_ptr<std::remove_reference_t<decltype(part)>>(std::shared_ptr<void>(), &part);
    };
    return Host({borrowed(base.registry()), borrowed(base.clock()), borrowed(base.services()),
                 borrowed(base.processes()), borrowed(base.privileges()), borrowed(base.errors()),
                 borrowed(base.environment()),
                 std::make_shared<FoldersGiven>(base, programFile.u16string(), temporary),
                 borrowed(base.sleeper()), borrowed(base.files())});
}

// cmd expands %OS% in a script's path ("p%OS%q" gives 9009 under Wine): the script runs from the
// temporary folder whatever the program's folder is called.
TEST_F(ProcessRunnerContract, ABatchScriptRunsWhenTheProgramsFolderHoldsAPercentName) {
    const auto programFolder = scratch() / "p%OS%q";
    std::filesystem::create_directory(programFolder);
    // Only the program's folder holds the percent name; the temporary folder is the host's own.
    Host h = withFolders(host(), programFolder / "relogio.exe", host().paths().temporaryFolder());
    bool handled = false;
    const BatchScriptRun run = runBatchScript(h, RegistryScript, u"reg.bat", [&] { handled = true; });
    EXPECT_EQ(run.outcome, BatchScriptRun::Outcome::Ran);
    EXPECT_EQ(run.code, 0u);
    EXPECT_TRUE(handled);
    // rfind(prefix, 0) == 0 tests that the script's path begins with the temporary folder.
    EXPECT_EQ(run.path.rfind(host().paths().temporaryFolder(), 0), 0u) << toUtf8(run.path);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(run.path))) << "the script is deleted";
    // The Servers value read below shows that the script ran, not only that its file was made.
    const auto servers =
        host().registry().openKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers");
    ASSERT_NE(servers, nullptr) << "the script ran";
    EXPECT_EQ(servers->readString(u""), u"0");
}

// Should the temporary folder hold a "%" too, nothing is written or run under a path cmd would change.
TEST_F(ProcessRunnerContract, ABatchScriptIsNotRunFromATemporaryFolderHoldingAPercent) {
    const auto temporary = scratch() / "t%OS%u";
    std::filesystem::create_directory(temporary);
    Host h =
        withFolders(host(), scratch() / "relogio.exe", temporary.u16string() + host().paths().delimiter());
    // With a percent in the temporary folder, the outcome must be NotRun and the folder must stay
    // empty, so no file was written there.
    const BatchScriptRun run = runBatchScript(h, "exit 1\r\n", u"reg.bat");
    EXPECT_EQ(run.outcome, BatchScriptRun::Outcome::NotRun);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// A file already standing at the script's name (left by a killed run, or put there by another account)
// is neither written nor run: the script goes to a new file of its own, which is deleted after.
TEST_F(ProcessRunnerContract, AFileStandingAtTheScriptsNameIsLeftAlone) {
    const auto temporary = scratch() / "tmp";
    std::filesystem::create_directory(temporary);
    // The name built from the process id matches the one the runner would use first for reg.bat.
    const auto planted =
        temporary / ("relogio-" + std::to_string(host().processes().currentProcessId()) + "-reg.bat");
    writeFile(planted, "exit 7\r\n");
    // Made writable by everyone, so it is left unchanged by choice of the runner, not by lack of
    // permission.
    std::filesystem::permissions(planted, std::filesystem::perms::all);
    Host h =
        withFolders(host(), scratch() / "relogio.exe", temporary.u16string() + host().paths().delimiter());
    const BatchScriptRun run = runBatchScript(h, RegistryScript, u"reg.bat");
    EXPECT_EQ(run.outcome, BatchScriptRun::Outcome::Ran);
    EXPECT_EQ(run.code, 0u) << "our script ran, not the one standing there";
    EXPECT_NE(std::filesystem::path(run.path), planted);
    // The planted file keeps its contents, so it was neither overwritten nor run.
    EXPECT_EQ(relogio::testing::readBack(planted), "exit 7\r\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(run.path))) << "the script is deleted";
    // After the run only the planted file remains: the script's own file was deleted and nothing
    // else was left behind.
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{planted});
}

// The temporary folder does not exist, so writing the script fails with NotWritten and code 3.
TEST_F(ProcessRunnerContract, AnUnwritableBatchScriptGivesTheSystemsError) {
    Host h = withFolders(host(), scratch() / "relogio.exe",
                         (scratch() / "missing").u16string() + host().paths().delimiter());
    const BatchScriptRun run = runBatchScript(h, "exit 1\r\n", u"reg.bat");
    EXPECT_EQ(run.outcome, BatchScriptRun::Outcome::NotWritten);
    EXPECT_EQ(run.code, 3u) << "path not found";
}

TEST_F(ProcessRunnerContract, FailingScriptGivesItsExitCode) {
    const auto script = scratch() / "fails.bat";
    // Deleting a key that does not exist makes the reg command exit 1, and that exit code is
    // returned unchanged.
    writeFile(script, "reg delete \"HKLM\\Software\\RelogioNoSuchKey\" /f\r\n");
    EXPECT_EQ(run(script), 1u);
}

TEST_F(ProcessRunnerContract, MissingProgramGivesItsCreationError) {
    // Both a missing program and a missing script give 2, the creation error, rather than an exit
    // code.
    EXPECT_EQ(run(scratch() / "no such program.exe"), 2u);
    EXPECT_EQ(run(scratch() / "no such script.bat"), 2u);
}

TEST_F(ProcessRunnerContract, NotWaitingLeavesTheProcessRunning) {
    const auto marker = scratch() / "ended";
    const auto started = std::chrono::steady_clock::now();
    // Not waiting, the call returns StillActive while the command still sleeps its 3000 ms.
    const auto result =
        runProcess(host(), backend().commandSleepingThenTouching(3000, marker), ShowHidden, false);
    EXPECT_EQ(result, StillActive);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms) << "returns after about 100 ms";
    EXPECT_FALSE(std::filesystem::exists(marker));
    // It goes on by itself and ends in its own time.
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(ProcessRunnerContract, WaitingPollsEvery100MillisecondsServingTheWindow) {
    const auto marker = scratch() / "ended";
    int served = 0;
    const auto started = std::chrono::steady_clock::now();
    // A 600 ms command polled every 100 ms gives at least four handler calls before it ends.
    const auto result = runProcess(host(), backend().commandSleepingThenTouching(600, marker), ShowHidden,
                                   true, [&] { ++served; });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "returns only after the process has ended";
    EXPECT_GE(served, 4) << "the window's messages are handled at every poll";
    // Every poll but the last waits the whole 100 ms for the process: no busy loop.
    EXPECT_LE(served - 1, elapsed / 100ms);
}

TEST_F(ProcessRunnerContract, ProcessEndingWith259IsNotWaitedForForever) {
    if (const auto reason = backend().limits().exitCode259; !reason.empty())
        GTEST_SKIP() << reason;
    // A process that really exits with 259 must give StillActive, the same value a call that does
    // not wait returns, and the call must come back instead of polling on.
    EXPECT_EQ(runProcess(host(), backend().commandExiting259(), ShowHidden, true), StillActive);
}

} // namespace
} // namespace relogio::services
