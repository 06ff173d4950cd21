// The service control manager: opening services, starting, stopping, querying their state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace relogio::platform {

/// Windows' SERVICE_STATUS.
struct ServiceStatus {
    std::uint32_t serviceType = 0;
    std::uint32_t currentState = 0;
    std::uint32_t controlsAccepted = 0;
    std::uint32_t win32ExitCode = 0;
    std::uint32_t serviceSpecificExitCode = 0;
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHint = 0;
};

/// Service states, with their Windows numbers.
namespace service_state {
inline constexpr std::uint32_t Stopped = 1;
inline constexpr std::uint32_t StartPending = 2;
inline constexpr std::uint32_t StopPending = 3;
inline constexpr std::uint32_t Running = 4;
} // namespace service_state

/// Access rights and controls, with their Windows numbers.
namespace service_access {
inline constexpr std::uint32_t ManagerConnect = 0x0001;
inline constexpr std::uint32_t QueryStatus = 0x0004;
inline constexpr std::uint32_t Start = 0x0010;
inline constexpr std::uint32_t Stop = 0x0020;
} // namespace service_access
inline constexpr std::uint32_t ServiceControlStop = 1;

/// An open service; the handle closes when this is destroyed. Failures set the last error.
class ServiceHandle {
public:
    virtual ~ServiceHandle() = default;
    /// Asks the service to start, without arguments (StartServiceW).
    virtual bool start() = 0;
    /// Sends a control (ControlService); the status is filled also when the control is refused
    /// because of the service's state.
    virtual bool control(std::uint32_t code, ServiceStatus& status) = 0;
    /// Reads the current status (QueryServiceStatus).
    virtual bool queryStatus(ServiceStatus& status) = 0;
};

/// An open service control manager; the handle closes when this is destroyed.
class ServiceManagerHandle {
public:
    virtual ~ServiceManagerHandle() = default;
    /// Opens a service by its key name (OpenServiceW); nothing, with the last error set, on failure.
    virtual std::unique_ptr<ServiceHandle> openService(const std::u16string& name, std::uint32_t access) = 0;
};

/// The service control managers of the local and of named computers.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    /// Opens the manager of a computer, empty meaning this one (OpenSCManagerW); nothing, with the
    /// last error set, on failure.
    virtual std::unique_ptr<ServiceManagerHandle> openManager(const std::u16string& computer,
                                                              std::uint32_t access) = 0;
};

} // namespace relogio::platform
