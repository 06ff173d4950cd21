#pragma once

#include "Host.h"

#include <cstdint>
#include <functional>
#include <string>

namespace relogio::services {

/// Starts a command line as a new process with the given show value (0: hidden) in a console of
/// its own and, with wait, waits for it to end, polling every 100 ms and calling
/// handlePendingMessages after each poll so that the window stays responsive. Answers the exit
/// code, StillActive (259) when not waiting and the process still runs after 100 ms, or the
/// system's error code when the process cannot be created. Never raises by itself.
std::uint32_t runProcess(platform::Host& host, const std::u16string& commandLine, std::uint16_t show,
                         bool wait, const std::function<void()>& handlePendingMessages = {});

/// The command line that runs one program or script given by its path: the path in quotes, so
/// that a folder name with spaces cannot make the system run another program.
std::u16string quotedCommandLine(const std::u16string& path);

} // namespace relogio::services
