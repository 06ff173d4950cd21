// The Win32 service control manager.
#include "Handles.h"
#include "Win32Parts.h"

namespace relogio::platform::win32 {
namespace {

void fromSystem(ServiceStatus& to, const SERVICE_STATUS& from) {
    to.serviceType = from.dwServiceType;
    to.currentState = from.dwCurrentState;
    to.controlsAccepted = from.dwControlsAccepted;
    to.win32ExitCode = from.dwWin32ExitCode;
    to.serviceSpecificExitCode = from.dwServiceSpecificExitCode;
    to.checkPoint = from.dwCheckPoint;
    to.waitHint = from.dwWaitHint;
}

class Service : public ServiceHandle {
public:
    explicit Service(UniqueServiceHandle handle) : handle_(std::move(handle)) {}

    // Starts the service with no arguments.
    bool start() override { return StartServiceW(handle_.get(), 0, nullptr) != FALSE; }

    bool control(std::uint32_t code, ServiceStatus& status) override {
        SERVICE_STATUS raw{};
        const BOOL ok = ControlService(handle_.get(), code, &raw);
        // The documented refusals for the service's state still report that state. Wine leaves the
        // record unfilled when the service does not accept the control: the state is read again.
        const DWORD error = GetLastError();
        // Only for this refusal is the state read again; if that query fails too, the zeroed
        // record is what gets reported.
        if (!ok && error == ERROR_INVALID_SERVICE_CONTROL) {
            SERVICE_STATUS now{};
            if (QueryServiceStatus(handle_.get(), &now))
                raw = now;
        }
        // For these errors status is filled; for any other failure it is left as the caller passed
        // it.
        if (ok || error == ERROR_SERVICE_NOT_ACTIVE || error == ERROR_INVALID_SERVICE_CONTROL ||
            error == ERROR_SERVICE_CANNOT_ACCEPT_CTRL)
            fromSystem(status, raw);
        // The error saved before QueryServiceStatus is put back, so the caller sees
        // ControlService's error, not the query's.
        SetLastError(error);
        return ok != FALSE;
    }

    bool queryStatus(ServiceStatus& status) override {
        SERVICE_STATUS raw{};
        // On failure status is untouched and the last error is QueryServiceStatus's.
        if (!QueryServiceStatus(handle_.get(), &raw))
            return false;
        fromSystem(status, raw);
        return true;
    }

private:
    UniqueServiceHandle handle_;
};

class Manager : public ServiceManagerHandle {
public:
    explicit Manager(UniqueServiceHandle handle) : handle_(std::move(handle)) {}

    std::unique_ptr<ServiceHandle> openService(const std::u16string& name, std::uint32_t access) override {
        // Null when the service cannot be opened, with OpenServiceW's error left as the last
        // error.
        UniqueServiceHandle service(OpenServiceW(handle_.get(), wide(name), access));
        if (!service)
            return nullptr;
        return std::make_unique<Service>(std::move(service));
    }

private:
    UniqueServiceHandle handle_;
};

class Win32ServiceManager : public ServiceManager {
public:
    std::unique_ptr<ServiceManagerHandle> openManager(const std::u16string& computer,
                                                      std::uint32_t access) override {
        // An empty computer name connects to the local service control manager; the null database
        // name picks the active services database.
        UniqueServiceHandle manager(OpenSCManagerW(wide(computer), nullptr, access));
        if (!manager)
            return nullptr;
        return std::make_unique<Manager>(std::move(manager));
    }
};

} // namespace

std::shared_ptr<ServiceManager> makeServiceManager() {
    return std::make_shared<Win32ServiceManager>();
}

} // namespace relogio::platform::win32
