// The host of the real Windows API.
#pragma once

#include "Host.h"

namespace relogio::platform {

/// The host of the real Windows API.
Host makeWin32Host();

} // namespace relogio::platform
