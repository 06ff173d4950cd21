// The contract tests' backend on the Win32 host, for Wine.
#include "ContractBackend.h"
#include "Win32Host.h"

#include <windows.h>

#include <process.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace relogio::platform::testing {

// The process id keeps folders of test processes running at once apart, and the counter gives each
// backend in one process its own folder.
std::filesystem::path makeScratchFolder() {
    static int count = 0;
    auto folder = std::filesystem::temp_directory_path() /
                  ("relogio contract " + std::to_string(_getpid()) + "-" + std::to_string(++count));
    // Clears whatever an earlier run with the same process id left at this name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

// Where the running test executable lies; the helper program is expected beside it.
std::filesystem::path programFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::filesystem::path helperProgram() {
    return programFolder() / "relogio_test_service.exe";
}

// Runs a command line and waits for it; throws when it cannot be started or fails.
void runAndWait(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // commandLine is taken by value because CreateProcessW may write into its buffer. No handles
    // are inherited and no console window is shown.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        throw std::runtime_error("cannot start a helper command: error " + std::to_string(GetLastError()));
    // Waits at most a minute. A process still running by then reports STILL_ACTIVE as its exit
    // code, which is not 0, so it counts as a failure.
    WaitForSingleObject(info.hProcess, 60000);
    // Starts as 1, so a failed GetExitCodeProcess also counts as a failure.
    DWORD exitCode = 1;
    GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (exitCode != 0)
        throw std::runtime_error("a helper command failed");
}

// The real Win32 host. Its test services are registered with the service control manager of the
// Wine prefix and live inside this test process's Wine session: Wine ends services when its last
// ordinary process ends.
class Win32ContractBackend : public ContractBackend {
public:
    // Members are initialized in declaration order: the scratch folder first, then the host.
    Win32ContractBackend() : scratch_(makeScratchFolder()), host_(makeWin32Host()) {}

    // Services are stopped and removed before the folder is deleted. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    ~Win32ContractBackend() override {
        for (const auto& name : installed_)
            removeService(name);
        std::error_code error;
        std::filesystem::remove_all(scratch_, error);
    }

    Host& host() override { return host_; }
    const std::filesystem::path& scratch() const override { return scratch_; }

    void importRegistry(const std::filesystem::path& file) override {
        // reg exits with a non-zero code when the import fails, and runAndWait turns that into an
        // exception.
        runAndWait(L"reg import \"" + file.wstring() + L"\"");
    }

    std::u16string installTestService() override {
        // The process id keeps concurrent test processes from clashing, and the count keeps this
        // backend's services apart from each other.
        const std::wstring name =
            L"relogio-test-" + std::to_wstring(_getpid()) + L"-" + std::to_wstring(installed_.size());
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager)
            throw std::runtime_error("cannot open the service control manager");
        // The helper's path is quoted because it may contain spaces.
        const std::wstring command = L"\"" + helperProgram().wstring() + L"\" --service " + name;
        SC_HANDLE service =
            CreateServiceW(manager, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                           SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr,
                           nullptr, nullptr, nullptr);
        // Read before CloseServiceHandle, which could overwrite the last error.
        const DWORD error = GetLastError();
        CloseServiceHandle(manager);
        if (!service)
            throw std::runtime_error("cannot create the test service: error " + std::to_string(error));
        // Only the name is kept: later calls find the service by its name.
        CloseServiceHandle(service);
        installed_.push_back(name);
        return std::u16string(name.begin(), name.end());
    }

    std::u16string installServiceWithoutStopRight() override { return {}; }

    std::u16string commandSleepingThenTouching(unsigned milliseconds,
                                               const std::filesystem::path& file) override {
        // Both paths are quoted, because the scratch folder's name contains a space.
        const std::wstring line = L"\"" + helperProgram().wstring() + L"\" --sleep " +
                                  std::to_wstring(milliseconds) + L" --touch \"" + file.wstring() + L"\"";
        return std::u16string(line.begin(), line.end());
    }

    std::u16string rootEntry() const override { return u"C:\\windows"; }
    std::u16string commandExiting259() override { return u"cmd /c exit 259"; }

    Limits limits() const override {
        Limits limits;
        limits.installZoneAndClock =
            "Wine cannot install a time zone (SetTimeZoneInformation always fails with 1314), and setting "
            "the "
            "clock under Wine would set the real clock of the machine running the tests";
        limits.timeZonePrivilege = "Wine does not know SeTimeZonePrivilege (the lookup fails with 1313)";
        limits.otherComputers = "Wine's service control manager opens for any computer name as for this one";
        limits.deniedServiceRights = "Wine's service control manager grants every right to every process";
        return limits;
    }

private:
    // Stops only the services that this test created, then removes them.
    static void removeService(const std::wstring& name) {
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager)
            return;
        if (SC_HANDLE service = OpenServiceW(manager, name.c_str(), SERVICE_ALL_ACCESS)) {
            SERVICE_STATUS status{};
            // Waits for STOPPED at most 50 × 100 ms, that is five seconds. When the stop control
            // fails, for example on a service that is not running, it goes straight to deletion.
            if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
                for (int i = 0; i < 50 && QueryServiceStatus(service, &status) &&
                                status.dwCurrentState != SERVICE_STOPPED;
                     ++i)
                    Sleep(100);
            }
            DeleteService(service);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }

    std::filesystem::path scratch_;
    Host host_;
    std::vector<std::wstring> installed_;
};

} // namespace

std::unique_ptr<ContractBackend> makeContractBackend() {
    return std::make_unique<Win32ContractBackend>();
}

} // namespace relogio::platform::testing
