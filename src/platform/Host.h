// Host: the operating system as the program sees it, one interface per facility.
#pragma once

#include "Files.h"
#include "MachineClock.h"
#include "Privileges.h"
#include "Processes.h"
#include "Registry.h"
#include "ServiceManager.h"
#include "System.h"

#include <memory>

namespace relogio::platform {

/// The operating system as the program sees it, one interface per facility. Whoever needs it gets
/// it passed in; makeWin32Host() and makeEmulatedHost() build the two kinds.
class Host {
public:
    struct Parts {
        std::shared_ptr<Registry> registry;
        std::shared_ptr<MachineClock> clock;
        std::shared_ptr<ServiceManager> services;
        std::shared_ptr<Processes> processes;
        std::shared_ptr<Privileges> privileges;
        std::shared_ptr<SystemErrors> errors;
        std::shared_ptr<Environment> environment;
        std::shared_ptr<Paths> paths;
        std::shared_ptr<Sleeper> sleeper;
        std::shared_ptr<Files> files;
    };

    explicit Host(Parts parts);

    Registry& registry() const { return *parts_.registry; }
    MachineClock& clock() const { return *parts_.clock; }
    ServiceManager& services() const { return *parts_.services; }
    Processes& processes() const { return *parts_.processes; }
    Privileges& privileges() const { return *parts_.privileges; }
    SystemErrors& errors() const { return *parts_.errors; }
    Environment& environment() const { return *parts_.environment; }
    Paths& paths() const { return *parts_.paths; }
    Sleeper& sleeper() const { return *parts_.sleeper; }
    Files& files() const { return *parts_.files; }

    /// Replaces the sleeper, so that tests run long waits at once.
    void setSleeper(std::shared_ptr<Sleeper> sleeper);

private:
    Parts parts_;
};

/// The host of the system this program was built for: Win32 on Windows, emulated elsewhere.
Host makeDefaultHost();

} // namespace relogio::platform
