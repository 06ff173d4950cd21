// Process creation and waiting, as Windows' process API offers them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace relogio::platform {

inline constexpr std::uint32_t StillActive = 259;
inline constexpr std::uint16_t ShowHidden = 0;
inline constexpr std::uint32_t CreateNewConsole = 0x10;
inline constexpr std::uint32_t NormalPriorityClass = 0x20;

enum class WaitResult { Ended, TimedOut, Failed };

/// A started process; destroying this closes its handles and leaves the process running.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;
    /// Waits up to the given time for the process to end (WaitForSingleObject).
    virtual WaitResult wait(std::uint32_t milliseconds) = 0;
    /// The exit code, StillActive while it runs (GetExitCodeProcess); false when it cannot be read.
    virtual bool exitCode(std::uint32_t& code) = 0;
};

/// The outcome of creating a process: the process, or the system's error code.
struct ProcessCreation {
    std::unique_ptr<ProcessHandle> process;
    std::uint32_t error = 0;
};

/// Process creation.
class Processes {
public:
    virtual ~Processes() = default;
    /// Starts a command line whose first word names the program (CreateProcessW with no application
    /// name, no inherited handles, the caller's environment and folder), its window shown as asked.
    virtual ProcessCreation create(const std::u16string& commandLine, std::uint16_t show,
                                   std::uint32_t flags) = 0;
    /// This process's identifier (GetCurrentProcessId).
    virtual std::uint32_t currentProcessId() = 0;
    /// Whether a process of that identifier is running now; an identifier the system does not know, or
    /// a process that has ended, gives false.
    virtual bool processRunning(std::uint32_t id) = 0;
    /// When the running process of that identifier started, in the system's own units (comparable only
    /// with another answer of this call on the same machine), so that an identifier the system has given
    /// to a later process is told apart; nothing when it is not running or cannot be asked.
    virtual std::optional<std::uint64_t> processStartTime(std::uint32_t id) = 0;
};

} // namespace relogio::platform
