// setPrivilege, which raises Error with the system's text.
#pragma once

#include "Host.h"

#include <QString>

namespace relogio::services {

/// Enables or disables one named privilege of this process's token; true whenever it returns.
/// Raises Error with the system's text when the token cannot be opened, the name is unknown or the
/// process does not hold the privilege.
bool setPrivilege(platform::Host& host, const QString& name, bool enable);

} // namespace relogio::services
