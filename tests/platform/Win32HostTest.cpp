// What only the Win32 host shows: the calls that may be missing from the system, and the access rights
// of a replaced file.
#include "Win32Host.h"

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

// A stop that a running service does not accept is refused, and the refusal reports the service running
// (Wine leaves the status record of this refusal unfilled).
TEST(Win32Host, StopRefusedByTheServiceReportsItRunning) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring name = L"relogio-no-stop-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring command = L"\"" +
                                 (std::filesystem::path(self).parent_path() / "relogio_test_service.exe").wstring() +
                                 L"\" --service " + name + L" --no-stop";
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE created = CreateServiceW(manager, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                       command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(created, nullptr) << GetLastError();
    ASSERT_TRUE(StartServiceW(created, 0, nullptr));
    SERVICE_STATUS raw{};
    for (int i = 0; i < 50 && QueryServiceStatus(created, &raw) && raw.dwCurrentState != SERVICE_RUNNING; ++i)
        Sleep(100);
    ASSERT_EQ(raw.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));

    Host host = makeWin32Host();
    const auto service = host.services()
                             .openManager(u"", service_access::ManagerConnect)
                             ->openService(std::u16string(name.begin(), name.end()),
                                           service_access::Stop | service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    ServiceStatus status;
    status.currentState = 0xABAB;
    EXPECT_FALSE(service->control(ServiceControlStop, status));
    EXPECT_EQ(status.currentState, service_state::Running);

    // The service ends by itself a few seconds later.
    DeleteService(created);
    CloseServiceHandle(created);
    CloseServiceHandle(manager);
}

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
    // The backup copy carries them too, and gives them back when it is renamed over the file.
    auto copy = file;
    copy += ".relogio.bak";
    ASSERT_TRUE(host.files().copyFile(file.u16string(), copy.u16string()));
    EXPECT_EQ(accessRights(copy), before);
    ASSERT_TRUE(host.files().renameFile(copy.u16string(), file.u16string()));
    EXPECT_EQ(accessRights(file), before);
    std::filesystem::remove(file);
}

} // namespace
} // namespace relogio::platform
