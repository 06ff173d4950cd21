// How the program ends once its command is done: a seam, so that tests see the exit code instead.
#pragma once

#include <functional>

namespace relogio::app {

/// Ends the program with the exit code (the message loop ends, then the process); tests replace it.
void endProcess(int code);
void setProcessEnd(std::function<void(int)> end);

} // namespace relogio::app
