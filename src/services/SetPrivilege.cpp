// setPrivilege: the privilege change with its failures raised as Error.
#include "SetPrivilege.h"

#include "Error.h"
#include "PrivilegeChange.h"

namespace relogio::services {

bool setPrivilege(platform::Host& host, const QString& name, bool enable) {
    const std::uint32_t error = changePrivilege(host, name.toStdU16String(), enable);
    if (error != 0)
        throw Error(QString::fromStdU16String(host.errors().errorText(error)));
    return true;
}

} // namespace relogio::services
