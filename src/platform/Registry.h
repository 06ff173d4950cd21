// The local machine's registry, read only: keys, values and their typed readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace relogio::platform {

/// Registry value types, with their Windows numbers.
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
    Qword = 11,
};

/// A value as the registry stores it: its type and its bytes (texts as UTF-16LE with their NUL).
struct RegistryValue {
    RegistryType type = RegistryType::None;
    std::vector<std::uint8_t> data;
};

/// An open key of the local machine's registry, read only; the key closes when this is destroyed.
/// The typed readers are written once here, over the backend's raw value, so that both backends
/// refuse the same values in the same words.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    /// Names of the subkeys, in the order the registry lists them.
    virtual std::vector<std::u16string> subkeyNames() const = 0;
    /// The raw value, or nothing when the key has no value of that name ("" is the unnamed value).
    virtual std::optional<RegistryValue> rawValue(const std::u16string& name) const = 0;

    /// Whether the key has a value of that name.
    bool hasValue(const std::u16string& name) const;
    /// A 32-bit value; raises InvalidDataType for another type and PlatformError when absent.
    std::int32_t readInteger(const std::u16string& name) const;
    /// A string value, empty when absent; raises InvalidDataType when the value is not a string.
    std::u16string readString(const std::u16string& name) const;
    /// Copies a binary value into the buffer and answers true; answers false, leaving the buffer as it
    /// was, when absent; raises InvalidDataType when not binary or larger than the buffer.
    bool readBinary(const std::u16string& name, void* buffer, std::size_t size) const;
};

/// The local machine's hive of the registry, read only.
class Registry {
public:
    virtual ~Registry() = default;
    /// Opens a key by its path below HKEY_LOCAL_MACHINE; nothing when it cannot be opened.
    virtual std::unique_ptr<RegistryKey> openKey(const std::u16string& path) = 0;
};

} // namespace relogio::platform
