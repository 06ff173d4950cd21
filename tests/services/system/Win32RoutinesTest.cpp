// What only the Win32 host shows of the service routines: the short form of the application folder,
// and the show value and console of a started process.
#include "ApplicationFolder.h"
#include "ProcessRunner.h"
#include "Win32Host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace relogio::services {
namespace {

using namespace platform;

TEST(Win32Routines, ApplicationFolderIsInShortForm) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("relogio long folder " + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "reg.bat") << "cd \\\r\n";
    Host host = makeWin32Host();
    const auto shortFolder = applicationFolder(host, (folder / "reg.bat").u16string());
    EXPECT_EQ(shortFolder.find(u' '), std::u16string::npos) << "every long name replaced by its 8.3 alias";
    EXPECT_EQ(shortFolder.back(), u'\\');
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(shortFolder + u"reg.bat")));
    std::filesystem::remove_all(folder);
}

// The started program reports how it was started: its show value, whether that was given, and
// whether it has a console of its own (CREATE_NEW_CONSOLE). Only Windows has windows and consoles
// to tell this by.
struct StartupCase {
    std::uint16_t show;
    std::uint32_t reported;
    friend void PrintTo(const StartupCase& c, std::ostream* out) { *out << "show " << c.show; }
};

class RunProcessStartup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(RunProcessStartup, GivesTheShowValueAndANewConsole) {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const auto helper = std::filesystem::path(program).parent_path() / "relogio_test_service.exe";
    Host host = makeWin32Host();
    const auto line = quotedCommandLine(helper.u16string()) + u" --startup";
    EXPECT_EQ(runProcess(host, line, GetParam().show, true), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(ShowValues, RunProcessStartup,
                         ::testing::Values(StartupCase{SW_HIDE, 0x30000 | SW_HIDE},
                                           StartupCase{SW_SHOWMINNOACTIVE, 0x30000 | SW_SHOWMINNOACTIVE}));

} // namespace
} // namespace relogio::services
