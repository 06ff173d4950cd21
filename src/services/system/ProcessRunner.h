// The Qt-free process runner, also built for Windows.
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

/// How runBatchScript went.
struct BatchScriptRun {
    enum class Outcome {
        Ran,        ///< started, or tried: `code` is runProcess's answer
        NotWritten, ///< the file could not be written: `code` is the system's error
        NotRun,     ///< the temporary folder's path holds a "%": nothing was written or run
    };
    Outcome outcome = Outcome::NotRun;
    std::uint32_t code = 0;
    std::u16string path; ///< the script's file
};

/// Writes a batch script to a file of this process's own in the system's temporary folder, runs it
/// hidden, waiting as runProcess does, and deletes it. cmd expands %NAME% in the path of the script it
/// runs: the program's folder, named by whoever installed it, may hold a "%", the temporary folder is
/// the system's; should it hold one too, the script is not run at all rather than run as another path.
BatchScriptRun runBatchScript(platform::Host& host, const std::string& bytes, const std::u16string& name,
                              const std::function<void()>& handlePendingMessages = {});

} // namespace relogio::services
