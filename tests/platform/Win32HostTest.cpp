// What only the Win32 host shows: the calls that may be missing from the system.
#include "Win32Host.h"
#include "ApplicationFolder.h"
#include "ProcessRunner.h"

#include <windows.h>

#include <sddl.h> // after windows.h, which it needs

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace relogio::platform {
namespace {

TEST(Win32Host, MissingSetDynamicTimeZoneInformationCountsAsFailure) {
    if (GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDynamicTimeZoneInformation"))
        GTEST_SKIP() << "this system has SetDynamicTimeZoneInformation; calling it would change its zone";
    Host host = makeWin32Host();
    DynamicTimeZoneInformation zone;
    zone.bias = 180;
    EXPECT_FALSE(host.clock().setDynamicTimeZoneInformation(zone));
    EXPECT_EQ(host.errors().lastError(), static_cast<std::uint32_t>(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST(Win32Host, ApplicationFolderIsInShortForm) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("relogio long folder " + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "reg.bat") << "cd \\\r\n";
    Host host = makeWin32Host();
    const auto shortFolder = services::applicationFolder(host, (folder / "reg.bat").u16string());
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
    const auto line = services::quotedCommandLine(helper.u16string()) + u" --startup";
    EXPECT_EQ(services::runProcess(host, line, GetParam().show, true), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(ShowValues, RunProcessStartup,
                         ::testing::Values(StartupCase{SW_HIDE, 0x30000 | SW_HIDE},
                                           StartupCase{SW_SHOWMINNOACTIVE, 0x30000 | SW_SHOWMINNOACTIVE}));

// The access rights of a file as a security descriptor string, or empty when they cannot be read.
std::wstring accessRights(const std::filesystem::path& file) {
    DWORD needed = 0;
    GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> descriptor(needed);
    if (!needed ||
        !GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
        return {};
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    std::wstring result(text);
    LocalFree(text);
    return result;
}

TEST(Win32Host, ReplacedFileKeepsItsAccessRights) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("relogio rights " + std::to_string(GetCurrentProcessId()) + ".conf");
    std::ofstream(file) << "timezone = 'Etc/UTC'\r\n";
    PSECURITY_DESCRIPTOR wanted = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)(A;;FR;;;BU)",
                                                                     SDDL_REVISION_1, &wanted, nullptr));
    ASSERT_TRUE(SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, wanted));
    LocalFree(wanted);
    const std::wstring before = accessRights(file);
    if (before.find(L"FR;;;BU") == std::wstring::npos) {
        std::filesystem::remove(file);
        GTEST_SKIP() << "this system does not keep the access rights set on a file (Wine keeps none)";
    }

    Host host = makeWin32Host();
    ASSERT_TRUE(host.files().replaceFile(file.u16string(), "timezone = '03:00'\r\n"));
    EXPECT_EQ(accessRights(file), before);
    std::filesystem::remove(file);
}

} // namespace
} // namespace relogio::platform
