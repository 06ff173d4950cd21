// serviceExists, serviceStart and serviceStop, and the bounded wait for the state they ask for.
#include "ServiceControl.h"

namespace relogio::services {
namespace {

using namespace platform;
using namespace platform::service_access;
namespace state = platform::service_state;

constexpr std::uint32_t NoState = 0;

// The wait of both routines: poll while the service is on its way to the target state. It also
// ends when the service has left the way (neither the target nor the matching pending state,
// for instance a start that failed and left the service stopped), and after ten minutes of polls,
// so that a service that never settles cannot hold the caller for ever. A service may still
// report its old state once after accepting the request, before the pending one: leaving the way
// counts only once the service has been seen pending or has had one poll. The time counted is the
// time slept, which is what the caller waits for. Answers the last state seen.
std::uint32_t waitWhilePending(Host& host, ServiceHandle& service, ServiceStatus status, std::uint32_t target,
                               std::uint32_t pending) {
    std::uint64_t waited = 0;
    bool seenPending = false;
    while (status.currentState != target) {
        if (status.currentState == pending)
            seenPending = true;
        else if (seenPending || waited > 0)
            break;
        if (waited >= ServiceWaitLimitMilliseconds)
            break;
        const std::uint32_t checkPoint = status.checkPoint;
        host.sleeper().sleep(ServicePollMilliseconds);
        waited += ServicePollMilliseconds;
        if (!service.queryStatus(status))
            break;
        if (checkPoint > status.checkPoint)
            break;
    }
    return status.currentState;
}

} // namespace

bool serviceExists(Host& host, const std::u16string& computer, const std::u16string& service) noexcept {
    try {
        const auto manager = host.services().openManager(computer, ManagerConnect);
        if (!manager)
            return false;
        return manager->openService(service, QueryStatus) != nullptr;
    } catch (...) {
        return false;
    }
}

bool serviceRunning(Host& host, const std::u16string& computer, const std::u16string& name) noexcept {
    try {
        const auto manager = host.services().openManager(computer, ManagerConnect);
        if (!manager)
            return false;
        const auto service = manager->openService(name, QueryStatus);
        ServiceStatus status;
        return service && service->queryStatus(status) && status.currentState == state::Running;
    } catch (...) {
        return false;
    }
}

bool serviceStart(Host& host, const std::u16string& computer, const std::u16string& name) noexcept {
    std::uint32_t lastState = NoState;
    try {
        const auto manager = host.services().openManager(computer, ManagerConnect);
        if (manager) {
            const auto service = manager->openService(name, Start | QueryStatus);
            // A refused start (a running service refuses) reads no status: the last state stays none.
            if (service && service->start()) {
                ServiceStatus status;
                if (service->queryStatus(status))
                    lastState = waitWhilePending(host, *service, status, state::Running, state::StartPending);
            }
        } // the service's handle closes before the manager's
    } catch (...) {
        return false;
    }
    return lastState == state::Running;
}

bool serviceStop(Host& host, const std::u16string& computer, const std::u16string& name) noexcept {
    std::uint32_t lastState = NoState;
    try {
        const auto manager = host.services().openManager(computer, ManagerConnect);
        if (manager) {
            const auto service = manager->openService(name, Stop | QueryStatus);
            if (service) {
                // A stop refused because the service is not running still reports it stopped.
                ServiceStatus status;
                const bool accepted = service->control(ServiceControlStop, status);
                lastState = status.currentState;
                if (accepted && service->queryStatus(status))
                    lastState = waitWhilePending(host, *service, status, state::Stopped, state::StopPending);
            }
        }
    } catch (...) {
        return false;
    }
    return lastState == state::Stopped;
}

} // namespace relogio::services
