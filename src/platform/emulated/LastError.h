// The emulated host's "last error": one per thread, as on Windows.
#pragma once

#include <cstdint>
#include <filesystem>

namespace relogio::platform::emulated {

std::uint32_t lastError();
void setLastError(std::uint32_t code);

/// Windows error codes that the emulated host reports.
namespace error {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t WriteProtect = 19;
inline constexpr std::uint32_t FileExists = 80;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t DiskFull = 112;
inline constexpr std::uint32_t CallNotImplemented = 120;
inline constexpr std::uint32_t BadExeFormat = 193;
inline constexpr std::uint32_t FilenameExceedsRange = 206;
inline constexpr std::uint32_t InvalidServiceControl = 1052;
inline constexpr std::uint32_t ServiceAlreadyRunning = 1056;
inline constexpr std::uint32_t ServiceDoesNotExist = 1060;
inline constexpr std::uint32_t ServiceCannotAcceptControl = 1061;
inline constexpr std::uint32_t ServiceNotActive = 1062;
inline constexpr std::uint32_t ProcessAborted = 1067;
inline constexpr std::uint32_t NotAllAssigned = 1300;
inline constexpr std::uint32_t NoSuchPrivilege = 1313;
inline constexpr std::uint32_t PrivilegeNotHeld = 1314;
inline constexpr std::uint32_t RpcServerUnavailable = 1722;
} // namespace error

/// The Windows error code for a failed POSIX call's errno, as the nearest Win32 call would fail.
std::uint32_t windowsError(int number);
/// The same for a call on `file`: a missing file whose folder is missing too is a missing path, as
/// Windows tells the two apart.
std::uint32_t windowsError(int number, const std::filesystem::path& file);

} // namespace relogio::platform::emulated
