#include "EmulatedParts.h"
#include "LastError.h"
#include "Text.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

std::uint32_t windowsError(int number, const std::filesystem::path& file) {
    switch (number) {
    case ENOENT: {
        std::error_code error;
        return std::filesystem::is_directory(file.parent_path(), error) ? error::FileNotFound
                                                                        : error::PathNotFound;
    }
    case ENOTDIR: return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return error::AccessDenied;
    case EROFS: return error::WriteProtect;
    case ENOSPC:
    case EDQUOT: return error::DiskFull;
    case EEXIST: return error::FileExists;
    case ENAMETOOLONG: return error::FilenameExceedsRange;
    default: return error::InvalidParameter;
    }
}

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
    const auto parent = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (Descriptor folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
        ::fsync(folder.get());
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
