// A backend of the contract tests: its host, scratch folder, test service and what it cannot do.
#pragma once

#include "Host.h"

#include <filesystem>
#include <memory>
#include <string>

namespace relogio::platform::testing {

/// What the contract tests need of a backend besides its Host: somewhere to write, a service of
/// their own, and the reasons for what the backend cannot do.
class ContractBackend {
public:
    virtual ~ContractBackend() = default;

    virtual Host& host() = 0;
    /// An empty folder with a space in its name, removed afterwards.
    virtual const std::filesystem::path& scratch() const = 0;
    /// Imports a .reg export into the host's registry, as regedit would.
    virtual void importRegistry(const std::filesystem::path& file) = 0;
    /// Installs a stopped service of the test's own and answers its name; removed afterwards.
    virtual std::u16string installTestService() = 0;
    /// A command that runs for the given time and then creates the file.
    virtual std::u16string commandSleepingThenTouching(unsigned milliseconds,
                                                       const std::filesystem::path& file) = 0;
    /// A file or folder directly in the root of the file system.
    virtual std::u16string rootEntry() const = 0;

    /// Why the backend cannot do something, or empty when it can.
    struct Limits {
        std::string installZoneAndClock;
        std::string timeZonePrivilege;
        std::string otherComputers;
        std::string exitCode259;
        std::string deniedServiceRights;
    };
    virtual Limits limits() const = 0;
    /// A command that ends with exit code 259, where the backend can make one (the emulated backend
    /// hands out a process handle of its own for it).
    virtual std::u16string commandExiting259() = 0;
    /// Installs a service whose stop right is denied to this process; the backend's limits say whether it
    /// can.
    virtual std::u16string installServiceWithoutStopRight() = 0;
};

std::unique_ptr<ContractBackend> makeContractBackend();

/// A folder with a space in its name under the system's temporary folder, unique to this process.
std::filesystem::path makeScratchFolder();

} // namespace relogio::platform::testing
