// The emulated host's access token: an administrator's privileges, adjusted as Windows does.
#include "EmulatedParts.h"
#include "IniDocument.h"
#include "LastError.h"
#include "Text.h"

#include <algorithm>

namespace relogio::platform::emulated {

// Built once on first use and never changed. Both knownName and lookupPrivilegeValue scan it in
// order, so each name and each identifier must appear only once.
const std::vector<std::pair<std::u16string, std::uint32_t>>& knownPrivileges() {
    static const std::vector<std::pair<std::u16string, std::uint32_t>> privileges = {
        {u"SeCreateTokenPrivilege", 2},
        {u"SeAssignPrimaryTokenPrivilege", 3},
        {u"SeLockMemoryPrivilege", 4},
        {u"SeIncreaseQuotaPrivilege", 5},
        {u"SeMachineAccountPrivilege", 6},
        {u"SeTcbPrivilege", 7},
        {u"SeSecurityPrivilege", 8},
        {u"SeTakeOwnershipPrivilege", 9},
        {u"SeLoadDriverPrivilege", 10},
        {u"SeSystemProfilePrivilege", 11},
        {u"SeSystemtimePrivilege", 12},
        {u"SeProfileSingleProcessPrivilege", 13},
        {u"SeIncreaseBasePriorityPrivilege", 14},
        {u"SeCreatePagefilePrivilege", 15},
        {u"SeCreatePermanentPrivilege", 16},
        {u"SeBackupPrivilege", 17},
        {u"SeRestorePrivilege", 18},
        {u"SeShutdownPrivilege", 19},
        {u"SeDebugPrivilege", 20},
        {u"SeAuditPrivilege", 21},
        {u"SeSystemEnvironmentPrivilege", 22},
        {u"SeChangeNotifyPrivilege", 23},
        {u"SeRemoteShutdownPrivilege", 24},
        {u"SeUndockPrivilege", 25},
        {u"SeSyncAgentPrivilege", 26},
        {u"SeEnableDelegationPrivilege", 27},
        {u"SeManageVolumePrivilege", 28},
        {u"SeImpersonatePrivilege", 29},
        {u"SeCreateGlobalPrivilege", 30},
        {u"SeTrustedCredManAccessPrivilege", 31},
        {u"SeRelabelPrivilege", 32},
        {u"SeIncreaseWorkingSetPrivilege", 33},
        {u"SeTimeZonePrivilege", 34},
        {u"SeCreateSymbolicLinkPrivilege", 35},
        {u"SeDelegateSessionUserImpersonatePrivilege", 36},
    };
    return privileges;
}

namespace {

// What an administrator's process holds on Windows (and under Wine): the clock privileges among
// them, the token-making ones not.
constexpr const char* DefaultHeld =
    "SeChangeNotifyPrivilege,SeSecurityPrivilege,SeBackupPrivilege,SeRestorePrivilege,SeSystemtimePrivilege,"
    "SeShutdownPrivilege,SeRemoteShutdownPrivilege,SeTakeOwnershipPrivilege,SeDebugPrivilege,"
    "SeSystemEnvironmentPrivilege,SeSystemProfilePrivilege,SeProfileSingleProcessPrivilege,"
    "SeIncreaseBasePriorityPrivilege,SeLoadDriverPrivilege,SeCreatePagefilePrivilege,"
    "SeIncreaseQuotaPrivilege,"
    "SeUndockPrivilege,SeManageVolumePrivilege,SeImpersonatePrivilege,SeCreateGlobalPrivilege,"
    "SeTimeZonePrivilege,SeIncreaseWorkingSetPrivilege,SeCreateSymbolicLinkPrivilege";
// Enabled from the start in every Windows token.
constexpr const char16_t* EnabledByDefault[] = {u"SeChangeNotifyPrivilege", u"SeImpersonatePrivilege",
                                                u"SeCreateGlobalPrivilege"};

// A reverse lookup by identifier. It returns a pointer into the static table, valid for the whole
// run, or nullptr for an identifier outside it, such as 1 or 37.
const std::u16string* knownName(std::uint32_t identifier) {
    for (const auto& [name, id] : knownPrivileges())
        if (id == identifier)
            return &name;
    return nullptr;
}

class Token : public TokenHandle {
public:
    explicit Token(std::shared_ptr<TokenState> state) : state_(std::move(state)) {}

    // Only LUIDs with a zero high part and a listed low part name a privilege. A known privilege
    // the token does not hold still returns true, with NotAllAssigned as the last error, so
    // callers must check that error. Only the PrivilegeEnabled bit of the attributes counts.
    bool adjustPrivilege(const Luid& privilege, std::uint32_t attributes) override {
        const std::u16string* name = privilege.highPart == 0 ? knownName(privilege.lowPart) : nullptr;
        if (!name) {
            setLastError(error::NoSuchPrivilege);
            return false;
        }
        if (!state_->holds(*name)) {
            setLastError(error::NotAllAssigned);
            return true;
        }
        state_->setEnabled(*name, (attributes & PrivilegeEnabled) != 0);
        setLastError(error::Success);
        return true;
    }

private:
    std::shared_ptr<TokenState> state_;
};

class EmulatedPrivileges : public Privileges {
public:
    explicit EmulatedPrivileges(std::shared_ptr<TokenState> state) : state_(std::move(state)) {}

    // The access mask is ignored. Each handle is new but shares the one TokenState, so a privilege
    // enabled through one handle is seen through every other.
    std::unique_ptr<TokenHandle> openProcessToken(std::uint32_t) override {
        setLastError(error::Success);
        return std::make_unique<Token>(state_);
    }

    // The match ignores case, and the high part is always 0, so any result here is accepted by
    // adjustPrivilege.
    bool lookupPrivilegeValue(const std::u16string& name, Luid& privilege) override {
        for (const auto& [known, id] : knownPrivileges()) {
            if (equalsIgnoringCase(known, name)) {
                privilege = {id, 0};
                setLastError(error::Success);
                return true;
            }
        }
        setLastError(error::NoSuchPrivilege);
        return false;
    }

private:
    std::shared_ptr<TokenState> state_;
};

} // namespace

TokenState::TokenState(const HostFolder& folder) {
    // Parsing the held list: split on commas, trim blanks and tabs, and drop empty items. For
    // example, "A, ,b" yields a and b. When no comma is left, end becomes the size and start goes
    // one past it, which ends the loop. An empty string yields nothing. Names are stored
    // case-folded, so every lookup ignores case. Names outside knownPrivileges are kept but cannot
    // be adjusted, since adjusting goes by identifier.
    const std::string held = IniDocument::load(folder.clock()).value("Privileges", "Held", DefaultHeld);
    std::size_t start = 0;
    while (start <= held.size()) {
        std::size_t end = std::min(held.find(',', start), held.size());
        std::string name = held.substr(start, end - start);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty())
            held_.insert(foldCase(fromUtf8(name)));
        start = end + 1;
    }
    // A default privilege is enabled only if held, so leaving SeImpersonatePrivilege out of Held
    // also leaves it disabled.
    for (const char16_t* name : EnabledByDefault)
        if (holds(name))
            enabled_.insert(foldCase(name));
}

bool TokenState::holds(const std::u16string& name) const {
    std::lock_guard lock(mutex_);
    return held_.count(foldCase(name)) != 0;
}

bool TokenState::isEnabled(const std::u16string& name) const {
    std::lock_guard lock(mutex_);
    return enabled_.count(foldCase(name)) != 0;
}

// This does not check that the privilege is held; adjustPrivilege makes that check before calling
// it.
void TokenState::setEnabled(const std::u16string& name, bool enabled) {
    std::lock_guard lock(mutex_);
    if (enabled)
        enabled_.insert(foldCase(name));
    else
        enabled_.erase(foldCase(name));
}

std::shared_ptr<Privileges> makePrivileges(std::shared_ptr<TokenState> token) {
    return std::make_shared<EmulatedPrivileges>(std::move(token));
}

} // namespace relogio::platform::emulated
