// The Win32 files: whole reads, write-through replaces keeping the security descriptor, free space.
#include "Handles.h"
#include "Win32Parts.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace relogio::platform::win32 {
namespace {

std::u16string number(unsigned long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// All the bytes, flushed to the disk.
bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0)
            return false;
        written += done;
    }
    return FlushFileBuffers(file) != 0;
}

// A new file (never one standing at the name) with all the bytes, written through to the disk; a file
// half written is removed, the failure's error kept.
bool createWritten(const std::u16string& path, const std::string& bytes) {
    HANDLE raw = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (raw == INVALID_HANDLE_VALUE)
        return false;
    UniqueKernelHandle file(raw);
    if (!writeAll(file.get(), bytes)) {
        const DWORD error = GetLastError();
        file.reset();
        DeleteFileW(wide(path));
        SetLastError(error);
        return false;
    }
    return true;
}

// The access rights (and, where this account may set them, the owner and group) of an existing file;
// nothing when the file does not exist. False when the file exists but its rights cannot be read.
bool readSecurity(const std::u16string& path, std::vector<BYTE>& descriptor, bool& exists) {
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    exists = true;
    if (GetFileSecurityW(wide(path), what, nullptr, 0, &needed))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        exists = false;
        return true;
    }
    if (error != ERROR_INSUFFICIENT_BUFFER)
        return false;
    descriptor.resize(needed);
    return GetFileSecurityW(wide(path), what, descriptor.data(), needed, &needed) != 0;
}

// The temporary file is written through to the disk and renamed over the target with write-through,
// so that a crash or a power cut leaves the old content or the new one, never a part. It gets the
// access rights of `like` before it takes the target's place.
bool replaceLike(const std::u16string& target, const std::string& bytes, const std::u16string& like) {
    static std::atomic<unsigned long> counter{0};
    std::vector<BYTE> descriptor;
    bool likeExists = false;
    if (!readSecurity(like, descriptor, likeExists))
        return false;

    const std::u16string temporary =
        target + u".relogio-" + number(GetCurrentProcessId()) + u"-" + number(++counter);
    if (!createWritten(temporary, bytes))
        return false;
    if (likeExists && !descriptor.empty()) {
        // The owner may be one this account cannot give away; the access rights it can always keep.
        if (!SetFileSecurityW(wide(temporary),
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                  DACL_SECURITY_INFORMATION,
                              descriptor.data()) &&
            !SetFileSecurityW(wide(temporary), DACL_SECURITY_INFORMATION, descriptor.data())) {
            const DWORD error = GetLastError();
            DeleteFileW(wide(temporary));
            SetLastError(error);
            return false;
        }
    }
    if (!MoveFileExW(wide(temporary), wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(wide(temporary));
        SetLastError(error);
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

class Win32Files : public Files {
public:
    std::optional<std::string> readFile(const std::u16string& path) override {
        HANDLE raw =
            CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (raw == INVALID_HANDLE_VALUE)
            return std::nullopt;
        UniqueKernelHandle file(raw);
        std::string bytes;
        char buffer[65536];
        for (;;) {
            DWORD done = 0;
            if (!ReadFile(file.get(), buffer, sizeof buffer, &done, nullptr))
                return std::nullopt;
            if (done == 0)
                break;
            bytes.append(buffer, done);
        }
        SetLastError(ERROR_SUCCESS);
        return bytes;
    }

    bool replaceFile(const std::u16string& path, const std::string& bytes) override {
        return replaceLike(path, bytes, path);
    }

    bool copyFile(const std::u16string& source, const std::u16string& target) override {
        const auto bytes = readFile(source);
        return bytes && replaceLike(target, *bytes, source);
    }

    bool createNewFile(const std::u16string& path, const std::string& bytes) override {
        if (!createWritten(path, bytes))
            return false;
        SetLastError(ERROR_SUCCESS);
        return true;
    }

    std::optional<bool> sameFile(const std::u16string& first, const std::u16string& second) override {
        const auto identity = [](const std::u16string& path) -> std::optional<BY_HANDLE_FILE_INFORMATION> {
            // No access asked: only the file's identity is read; folders open with backup semantics.
            HANDLE raw = CreateFileW(wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (raw == INVALID_HANDLE_VALUE)
                return std::nullopt;
            UniqueKernelHandle file(raw);
            BY_HANDLE_FILE_INFORMATION information{};
            if (!GetFileInformationByHandle(file.get(), &information))
                return std::nullopt;
            return information;
        };
        const auto one = identity(first);
        if (!one)
            return std::nullopt;
        const auto other = identity(second);
        if (!other)
            return std::nullopt;
        SetLastError(ERROR_SUCCESS);
        return one->dwVolumeSerialNumber == other->dwVolumeSerialNumber &&
               one->nFileIndexHigh == other->nFileIndexHigh && one->nFileIndexLow == other->nFileIndexLow;
    }

    bool deleteFile(const std::u16string& path) override { return DeleteFileW(wide(path)) != 0; }

    bool renameFile(const std::u16string& source, const std::u16string& target) override {
        return MoveFileExW(wide(source), wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    std::optional<std::uint64_t> freeSpace(const std::u16string& folder) override {
        ULARGE_INTEGER available{};
        if (!GetDiskFreeSpaceExW(wide(folder), &available, nullptr, nullptr))
            return std::nullopt;
        return available.QuadPart;
    }

    std::vector<std::u16string> filesStartingWith(const std::u16string& folder,
                                                  const std::u16string& prefix) override {
        std::vector<std::u16string> names;
        std::u16string pattern = folder;
        if (!pattern.empty() && pattern.back() != u'\\' && pattern.back() != u'/')
            pattern += u'\\';
        pattern += prefix + u"*";
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(wide(pattern), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.emplace_back(reinterpret_cast<const char16_t*>(found.cFileName));
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
};

} // namespace

std::shared_ptr<Files> makeFiles() {
    return std::make_shared<Win32Files>();
}

} // namespace relogio::platform::win32
