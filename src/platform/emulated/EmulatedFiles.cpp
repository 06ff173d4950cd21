#include "EmulatedParts.h"
#include "LastError.h"
#include "Text.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

bool fail(int number, const std::filesystem::path& file) {
    setLastError(windowsError(number, file));
    return false;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder entry of a renamed file reaches the disk.
void syncFolder(const std::filesystem::path& file) {
    const auto parent = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (Descriptor folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
        ::fsync(folder.get());
}

// The new content is complete on disk before its name takes the place of the old one, and the folder
// entry itself is on disk before we answer: a crash or a power cut leaves one file or the other.
// The copy takes over the owner and mode of `like` (when it exists): a server's configuration left
// to root with mode 0600 would keep the server, which runs as its own user, from starting.
bool replaceLike(const std::filesystem::path& target, const std::string& bytes,
                 const std::filesystem::path& like) {
    static std::atomic<unsigned> counter{0};
    struct stat original {};
    const bool keepAttributes = ::stat(like.c_str(), &original) == 0;
    if (!keepAttributes && errno != ENOENT)
        return fail(errno, like);

    auto temporary = target;
    temporary += ".relogio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file)
        return fail(errno, target);
    const auto abandon = [&](int number) {
        file.close();
        ::unlink(temporary.c_str());
        return fail(number, target);
    };
    if (keepAttributes) {
        if (::fchown(file.get(), original.st_uid, original.st_gid) != 0)
            return abandon(errno);
        if (::fchmod(file.get(), original.st_mode & 07777) != 0)
            return abandon(errno);
    }
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0)
        return abandon(errno);
    if (file.close() != 0) {
        ::unlink(temporary.c_str());
        return fail(errno, target);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int number = errno;
        ::unlink(temporary.c_str());
        return fail(number, target);
    }
    syncFolder(target);
    setLastError(error::Success);
    return true;
}

class EmulatedFiles : public Files {
public:
    std::optional<std::string> readFile(const std::u16string& path) override {
        const std::filesystem::path file = toUtf8(path);
        Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!in) {
            fail(errno, file);
            return std::nullopt;
        }
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fail(errno, file);
                return std::nullopt;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        setLastError(error::Success);
        return bytes;
    }

    bool replaceFile(const std::u16string& path, const std::string& bytes) override {
        const std::filesystem::path file = toUtf8(path);
        return replaceLike(file, bytes, file);
    }

    bool copyFile(const std::u16string& source, const std::u16string& target) override {
        const auto bytes = readFile(source);
        return bytes && replaceLike(toUtf8(target), *bytes, toUtf8(source));
    }

    bool renameFile(const std::u16string& source, const std::u16string& target) override {
        const std::filesystem::path from = toUtf8(source);
        const std::filesystem::path to = toUtf8(target);
        if (::rename(from.c_str(), to.c_str()) != 0)
            return fail(errno, from);
        syncFolder(to);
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

    bool deleteFile(const std::u16string& path) override {
        const std::filesystem::path file = toUtf8(path);
        if (::unlink(file.c_str()) != 0)
            return fail(errno, file);
        setLastError(error::Success);
        return true;
    }
};

} // namespace

std::shared_ptr<Files> makeFiles() {
    return std::make_shared<EmulatedFiles>();
}

} // namespace relogio::platform::emulated
