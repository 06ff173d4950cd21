// PlatformError, the Qt-free failure of the platform layer, and InvalidDataType.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace relogio::platform {

/// A failure of the platform layer; the text is what the user would read.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(std::u16string text);

    /// The message in UTF-16, as the callers show it.
    const std::u16string& text() const noexcept { return text_; }

private:
    std::u16string text_;
};

/// A registry value that exists but has another type than the one asked for, or does not fit.
class InvalidDataType : public PlatformError {
public:
    explicit InvalidDataType(const std::u16string& valueName);
};

} // namespace relogio::platform
