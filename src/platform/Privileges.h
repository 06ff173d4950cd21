// Access tokens and privilege lookup, as Windows' token API offers them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace relogio::platform {

/// A privilege's identifier on this system (Windows' LUID).
struct Luid {
    std::uint32_t lowPart = 0;
    std::int32_t highPart = 0;
    friend bool operator==(const Luid&, const Luid&) = default;
};

inline constexpr std::uint32_t TokenAdjustPrivileges = 0x0020;
inline constexpr std::uint32_t TokenQuery = 0x0008;
inline constexpr std::uint32_t PrivilegeEnabled = 0x0002;

/// An open access token; closes when destroyed.
class TokenHandle {
public:
    virtual ~TokenHandle() = default;
    /// Sets the attributes of one privilege (AdjustTokenPrivileges). Like the real call it succeeds
    /// also when the token does not hold the privilege, and then sets the last error to 1300.
    virtual bool adjustPrivilege(const Luid& privilege, std::uint32_t attributes) = 0;
};

/// The privileges of this process's token.
class Privileges {
public:
    virtual ~Privileges() = default;
    /// Opens this process's token (OpenProcessToken); nothing, with the last error set, on failure.
    virtual std::unique_ptr<TokenHandle> openProcessToken(std::uint32_t access) = 0;
    /// Looks a privilege's identifier up by name on this system (LookupPrivilegeValueW).
    virtual bool lookupPrivilegeValue(const std::u16string& name, Luid& privilege) = 0;
};

} // namespace relogio::platform
