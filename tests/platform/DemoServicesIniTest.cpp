// The services.ini that scripts/run writes for a demo installation, run by the emulated host as it runs
// any service command: through /bin/sh -c. A demo folder's name is a name, never a command.
#include "ContractBackend.h"
#include "EmulatedHost.h"
#include "Shell.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace relogio::platform::emulated {
namespace {

using relogio::testing::readBack;
using relogio::testing::writeFile;

std::string quotedForSh(const std::filesystem::path& path) {
    std::string out = "'";
    for (const char c : path.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class DemoServicesIni : public ::testing::Test {
protected:
    void SetUp() override { folder_ = platform::testing::makeScratchFolder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(DemoServicesIni, ADemoFolderNamedLikeACommandIsOnlyAName) {
    // Each would run `touch` in the folder had its name reached sh unquoted or in double quotes.
    const std::filesystem::path demo =
        folder_ / "demo $(touch ran-dollar) `touch ran-backquote` it's \"q\" $HOME";
    std::filesystem::create_directories(demo);
    // The service script the file names, in a folder with a quote of its own: it answers a state and
    // keeps the arguments it was given.
    const std::filesystem::path scripts = folder_ / "it's scripts";
    std::filesystem::create_directories(scripts);
    const std::filesystem::path service = scripts / "demo-service";
    const std::filesystem::path arguments = folder_ / "arguments";
    writeFile(service, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + quotedForSh(arguments) + "\necho RUNNING\n");
    std::filesystem::permissions(service, std::filesystem::perms::owner_all);

    const std::filesystem::path host = folder_ / "host";
    std::filesystem::create_directories(host);
    const std::string generate = std::string("bash -c 'source \"$0\"; relogio_services_ini \"$1\" \"$2\"' ") +
                                 quotedForSh(RELOGIO_SOURCE_DIR "/scripts/lib/services-ini.sh") + " " +
                                 quotedForSh(service) + " " + quotedForSh(demo) + " > " +
                                 quotedForSh(host / "services.ini");
    ASSERT_TRUE(runShell(generate).exitedWith(0)) << generate;

    Host h = makeEmulatedHost(host);
    for (const char16_t* name : {u"pgsql-9.6", u"SrvBackupKelo"}) {
        auto manager = h.services().openManager(u"", service_access::ManagerConnect);
        ASSERT_NE(manager, nullptr);
        auto serviceHandle = manager->openService(name, service_access::QueryStatus);
        ASSERT_NE(serviceHandle, nullptr);
        ServiceStatus status;
        ASSERT_TRUE(serviceHandle->queryStatus(status));
        EXPECT_EQ(status.currentState, service_state::Running);
        EXPECT_EQ(readBack(arguments),
                  demo.string() + "\n" + (name == std::u16string_view(u"pgsql-9.6") ? "database" : "backup") +
                      "\nstate\n");
    }
    // The commands run in this process's folder.
    for (const char* marker : {"ran-dollar", "ran-backquote"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / marker)) << marker;
}

} // namespace
} // namespace relogio::platform::emulated
