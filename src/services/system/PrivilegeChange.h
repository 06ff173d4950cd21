// The Qt-free privilege change, answering the system's error code.
#pragma once

#include "Host.h"

#include <cstdint>
#include <string>

namespace relogio::services {

/// Enables or disables one named privilege of this process's token and answers the system's error
/// code for the outcome: 0 when it was set, 1300 when the process does not hold the privilege,
/// the lookup's error (1313) for a name the system does not know, or the error of opening the
/// token. setPrivilege raises on a non-zero answer; this form serves callers without Qt.
std::uint32_t changePrivilege(platform::Host& host, const std::u16string& name, bool enable);

} // namespace relogio::services
