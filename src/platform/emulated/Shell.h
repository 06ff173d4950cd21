// Running a shell command for the emulated host's services and processes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace relogio::platform::emulated {

/// How a shell command ended.
struct ShellOutcome {
    enum class End { Exited, NotStarted, TimedOut };
    End end = End::NotStarted;
    int exitCode = 0; ///< when it exited: its exit code, 128 + the signal when a signal ended it

    bool exitedWith(int code) const { return end == End::Exited && exitCode == code; }
};

struct ShellOptions {
    /// "NAME=value" entries added to this process's environment or put in place of the same names.
    std::vector<std::string> environment;
    /// How long the command may run; when the time is up it is killed with its process group.
    /// Zero: as long as it takes.
    std::chrono::milliseconds timeLimit{0};
    /// The file its standard error is appended to; empty: nowhere.
    std::filesystem::path errorLog;
};

/// The most of its output's first line that runShell keeps.
inline constexpr std::size_t OutputLimit = 4096;

/// Runs a command with /bin/sh, in a process group of its own, and waits for it within the time limit.
/// With output, collects the first line it prints on stdout (line break included, at most OutputLimit
/// bytes) and reads and drops the rest until it ends (a child it leaves behind cannot hold the caller);
/// without, that goes nowhere.
ShellOutcome runShell(const std::string& command, std::string* output = nullptr,
                      const ShellOptions& options = {});

/// The exit code of a process from its wait status: the code it exited with, 128 + the signal when a
/// signal ended it, as a shell reports it.
int exitCodeOf(int waitStatus);

/// Splits a Windows command line into its words, by the rules of the C runtime and CommandLineToArgvW.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

} // namespace relogio::platform::emulated
