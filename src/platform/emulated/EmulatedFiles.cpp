// The emulated host's files: the Files interface over POSIX calls, failures as Windows errors.
#include "EmulatedParts.h"
#include "FileIo.h"
#include "LastError.h"
#include "Text.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

// The errno is turned into a Windows code, taking the file into account. It always answers false,
// so callers can return it directly.
bool fail(int number, const std::filesystem::path& file) {
    setLastError(windowsError(number, file));
    return false;
}

// A failed call's errno as the last error, with Windows' code for it.
bool fail(const FileFailure& failure) {
    return fail(failure.number, failure.file);
}

class EmulatedFiles : public Files {
public:
    // The last error is cleared on success, so a caller reading it afterwards does not see an
    // earlier failure.
    std::optional<std::string> readFile(const std::u16string& path) override {
        FileFailure failure;
        auto bytes = readWholeFile(toUtf8(path), failure);
        if (!bytes) {
            fail(failure);
            return std::nullopt;
        }
        setLastError(error::Success);
        return bytes;
    }

    bool replaceFile(const std::u16string& path, const std::string& bytes) override {
        const std::filesystem::path file = toUtf8(path);
        return replaceLike(file, bytes, file);
    }

    // The whole source is read into memory first. A failed read keeps readFile's last error. The
    // source is passed as the file the target should be like.
    bool copyFile(const std::u16string& source, const std::u16string& target) override {
        const auto bytes = readFile(source);
        return bytes && replaceLike(toUtf8(target), *bytes, toUtf8(source));
    }

    bool renameFile(const std::u16string& source, const std::u16string& target) override {
        FileFailure failure;
        if (!renameOver(toUtf8(source), toUtf8(target), failure))
            return fail(failure);
        setLastError(error::Success);
        return true;
    }

    std::optional<std::uint64_t> freeSpace(const std::u16string& folder) override {
        const std::filesystem::path path = toUtf8(folder);
        struct statvfs volume {};
        if (::statvfs(path.c_str(), &volume) != 0) {
            fail(errno, path);
            return std::nullopt;
        }
        setLastError(error::Success);
        // The blocks left to an unprivileged writer: the server's own account is not root.
        return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    }

    // A folder that cannot be opened gives an empty list and leaves the last error as it was.
    // Names are matched byte for byte in UTF-8, so case counts. An empty prefix also lists "." and
    // "..".
    std::vector<std::u16string> filesStartingWith(const std::u16string& folder,
                                                  const std::u16string& prefix) override {
        std::vector<std::u16string> names;
        const std::filesystem::path path = toUtf8(folder);
        DIR* raw = ::opendir(path.c_str());
        if (!raw)
            return names;
        const std::string start = toUtf8(prefix);
        while (const dirent* entry = ::readdir(raw)) {
            const std::string name = entry->d_name;
            if (name.compare(0, start.size(), start) == 0 && name.size() >= start.size())
                names.push_back(fromUtf8(name));
        }
        ::closedir(raw);
        return names;
    }

    bool createNewFile(const std::u16string& path, const std::string& bytes) override {
        FileFailure failure;
        if (!createWholeFile(toUtf8(path), bytes, failure))
            return fail(failure);
        setLastError(error::Success);
        return true;
    }

    // Paths are compared by device and inode, so two paths or hard links to one file answer true.
    // If either stat fails, nothing is returned and that path's error is kept.
    std::optional<bool> sameFile(const std::u16string& first, const std::u16string& second) override {
        struct stat one {};
        struct stat other {};
        const std::filesystem::path a = toUtf8(first);
        const std::filesystem::path b = toUtf8(second);
        if (::stat(a.c_str(), &one) != 0) {
            fail(errno, a);
            return std::nullopt;
        }
        if (::stat(b.c_str(), &other) != 0) {
            fail(errno, b);
            return std::nullopt;
        }
        setLastError(error::Success);
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }

    bool deleteFile(const std::u16string& path) override {
        const std::filesystem::path file = toUtf8(path);
        if (::unlink(file.c_str()) != 0)
            return fail(errno, file);
        setLastError(error::Success);
        return true;
    }

private:
    // This is shared by replaceFile, which passes the target itself as like, and copyFile, which
    // passes the source.
    static bool replaceLike(const std::filesystem::path& target, const std::string& bytes,
                            const std::filesystem::path& like) {
        FileFailure failure;
        if (!replaceWholeFile(target, bytes, like, failure))
            return fail(failure);
        setLastError(error::Success);
        return true;
    }
};

} // namespace

std::shared_ptr<Files> makeFiles() {
    return std::make_shared<EmulatedFiles>();
}

} // namespace relogio::platform::emulated
