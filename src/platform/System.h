// Last error and error texts, environment variables, paths, and the sleeper the waits use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace relogio::platform {

/// Error codes of the calling thread and their texts.
class SystemErrors {
public:
    virtual ~SystemErrors() = default;
    /// The calling thread's last error code (GetLastError).
    virtual std::uint32_t lastError() = 0;
    /// The system's text for an error code, without its line end.
    virtual std::u16string errorText(std::uint32_t code) = 0;
};

/// The process's environment variables.
class Environment {
public:
    virtual ~Environment() = default;
    /// A variable's value; nothing when it is not set.
    virtual std::optional<std::u16string> variable(const std::u16string& name) = 0;
};

/// Paths of the file system.
class Paths {
public:
    virtual ~Paths() = default;
    /// The full path of the program file.
    virtual std::u16string programFilePath() = 0;
    /// The short (8.3) form of an existing path (GetShortPathNameW); nothing, with the last error
    /// set, when it cannot be shortened.
    virtual std::optional<std::u16string> shortPathName(const std::u16string& path) = 0;
    /// The path delimiter of this system.
    virtual char16_t delimiter() = 0;
    /// The system's folder for this user's temporary files (GetTempPathW), ending in the delimiter; empty,
    /// with the last error set, when the system cannot tell.
    virtual std::u16string temporaryFolder() = 0;
};

/// Pausing the calling thread; tests hand in one that does not wait.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

} // namespace relogio::platform
