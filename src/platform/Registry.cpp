// The typed registry readers, written once over each backend's raw value.
#include "Registry.h"

#include "PlatformError.h"

#include <cstring>

namespace relogio::platform {

// Any value of that name counts, whatever its type, so a value the typed readers would refuse
// still answers true.
bool RegistryKey::hasValue(const std::u16string& name) const {
    return rawValue(name).has_value();
}

std::int32_t RegistryKey::readInteger(const std::u16string& name) const {
    const auto value = rawValue(name);
    if (!value)
        throw PlatformError(u"Failed to get data for '" + name + u"'");
    // A DWORD must be exactly four bytes; a REG_DWORD of another length is refused like a wrong
    // type.
    if (value->type != RegistryType::Dword || value->data.size() != 4)
        throw InvalidDataType(name);
    // The bytes are read little-endian, so FF FF FF FF gives 0xFFFFFFFF and then -1. The top byte
    // is widened to unsigned before the shift by 24 so that the promoted int cannot overflow into
    // its sign bit.
    std::uint32_t bits = value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
                         (static_cast<std::uint32_t>(value->data[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

std::u16string RegistryKey::readString(const std::u16string& name) const {
    const auto value = rawValue(name);
    if (!value)
        return {};
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw InvalidDataType(name);
    std::u16string text;
    // Each pair of bytes becomes one UTF-16LE unit, and an odd last byte is dropped. For example,
    // 41 00 42 00 00 00 gives "AB\0", which the NUL search cuts to "AB".
    for (std::size_t i = 0; i + 1 < value->data.size(); i += 2)
        text.push_back(static_cast<char16_t>(value->data[i] | (value->data[i + 1] << 8)));
    // The stored NUL, and anything a careless writer left after it, is not part of the text.
    if (const auto nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return text;
}

bool RegistryKey::readBinary(const std::u16string& name, void* buffer, std::size_t size) const {
    const auto value = rawValue(name);
    if (!value)
        return false;
    // The size is checked before the copy, so the buffer is never written past size. An empty
    // binary value copies nothing and still answers true.
    if (value->type != RegistryType::Binary || value->data.size() > size)
        throw InvalidDataType(name);
    if (!value->data.empty())
        std::memcpy(buffer, value->data.data(), value->data.size());
    return true;
}

} // namespace relogio::platform
