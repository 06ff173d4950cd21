// The emulated host's per-thread last error, and errno translated to Windows error codes.
#include "LastError.h"

#include <cerrno>

namespace relogio::platform::emulated {
namespace {
// thread_local: each thread starts at 0 (Success) and sees only the codes it set itself.
thread_local std::uint32_t currentError = 0;
}

std::uint32_t lastError() {
    return currentError;
}
void setLastError(std::uint32_t code) {
    currentError = code;
}

// Any errno not listed becomes InvalidParameter. EISDIR maps to AccessDenied, as Windows answers
// when a folder is opened like a file.
std::uint32_t windowsError(int number) {
    switch (number) {
    case ENOENT: return error::FileNotFound;
    case ENOTDIR: return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return error::AccessDenied;
    case EROFS: return error::WriteProtect;
    case ENOSPC:
    case EDQUOT: return error::DiskFull;
    case EEXIST: return error::FileExists;
    case ENOEXEC: return error::BadExeFormat;
    case ENAMETOOLONG: return error::FilenameExceedsRange;
    default: return error::InvalidParameter;
    }
}

std::uint32_t windowsError(int number, const std::filesystem::path& file) {
    // Only ENOENT looks at the folder. For "/a/b/c" with /a/b missing, the answer is PathNotFound;
    // a failed lookup of the parent also counts as missing.
    if (number != ENOENT)
        return windowsError(number);
    std::error_code error;
    return std::filesystem::is_directory(file.parent_path(), error) ? error::FileNotFound
                                                                    : error::PathNotFound;
}

} // namespace relogio::platform::emulated
