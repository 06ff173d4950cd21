// The emulated implementations of the host's interfaces, one file each.
#pragma once

#include "Host.h"
#include "RegistryStore.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

namespace relogio::platform::emulated {

/// The files of an emulated host.
struct HostFolder {
    std::filesystem::path folder;
    std::filesystem::path registry() const { return folder / "registry.reg"; }
    std::filesystem::path clock() const { return folder / "clock.ini"; }
    /// The clock's offset as libfaketime reads it ("+7200.000", seconds), kept with clock.ini, so that a
    /// database started under libfaketime with FAKETIME_TIMESTAMP_FILE follows the machine's clock when it
    /// is set, as a real server follows its machine's.
    std::filesystem::path clockForFaketime() const { return folder / "clock.faketime"; }
    std::filesystem::path services() const { return folder / "services.ini"; }
    /// What the service commands print on stderr, and when each start and stop ran and ended.
    std::filesystem::path serviceLog() const { return folder / "services.log"; }
};

/// The privileges of the emulated process's token: which it holds (from clock.ini) and which are
/// enabled now. Setting the clock and the zone asks it, as Windows asks the real token.
class TokenState {
public:
    explicit TokenState(const HostFolder& folder);
    bool holds(const std::u16string& name) const;
    bool isEnabled(const std::u16string& name) const;
    void setEnabled(const std::u16string& name, bool enabled);

private:
    mutable std::mutex mutex_;
    std::set<std::u16string> held_;
    std::set<std::u16string> enabled_;
};

/// Privilege names this system knows, with their identifiers as Windows numbers them.
const std::vector<std::pair<std::u16string, std::uint32_t>>& knownPrivileges();

/// How far the emulated machine's clock is ahead of the real UTC clock (clock.ini), in milliseconds.
std::int64_t clockOffsetMilliseconds(const HostFolder& folder);
/// Writes clockForFaketime from clock.ini's offset.
void writeClockForFaketime(const HostFolder& folder);

std::shared_ptr<Registry> makeRegistry(std::shared_ptr<RegistryStore> store);
std::shared_ptr<MachineClock> makeClock(const HostFolder& folder, std::shared_ptr<TokenState> token);
std::shared_ptr<ServiceManager> makeServiceManager(const HostFolder& folder);
std::shared_ptr<Processes> makeProcesses(std::shared_ptr<RegistryStore> store);
std::shared_ptr<Privileges> makePrivileges(std::shared_ptr<TokenState> token);
std::shared_ptr<SystemErrors> makeSystemErrors();
std::shared_ptr<Environment> makeEnvironment();
std::shared_ptr<Paths> makePaths();
std::shared_ptr<Sleeper> makeSleeper();
std::shared_ptr<Files> makeFiles();

} // namespace relogio::platform::emulated
