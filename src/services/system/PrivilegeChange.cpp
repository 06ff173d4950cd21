// Enabling or disabling one privilege of this process's token.
#include "PrivilegeChange.h"

namespace relogio::services {

using namespace platform;

// Every Windows that this program builds for is of the NT family, which has tokens.
std::uint32_t changePrivilege(Host& host, const std::u16string& name, bool enable) {
    const auto token = host.privileges().openProcessToken(TokenAdjustPrivileges | TokenQuery);
    if (!token)
        return host.errors().lastError();
    Luid privilege;
    if (host.privileges().lookupPrivilegeValue(name, privilege))
        token->adjustPrivilege(privilege, enable ? PrivilegeEnabled : 0);
    // The adjustment sets the error also when it succeeds: 0, or 1300 for a privilege not held.
    return host.errors().lastError(); // the token closes after this, keeping the error
}

} // namespace relogio::services
