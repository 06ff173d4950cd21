// The one report of a failure nothing else caught: its message once, in a box captioned with the title.
#pragma once

#include "Error.h"

namespace relogio::app {

/// The program's one general error report: shows the failure's message once in a message box captioned
/// with the application's title, through the dialog seam.
void reportGeneralError(const Error& error);
/// The same for a failure that is not an Error (its text as the message).
void reportGeneralError(const std::exception& error);

} // namespace relogio::app
