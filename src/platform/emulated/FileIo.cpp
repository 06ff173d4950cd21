// The emulated host's file calls: whole reads, durable atomic replaces, owner and mode kept.
#include "FileIo.h"

#include "PlatformError.h"
#include "Text.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

// Owns one file descriptor and closes it when it leaves scope. Copies are deleted, so no
// descriptor is ever closed twice, and -1 means nothing is held.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Returns the result of ::close so callers can see errors it reports. fd_ is reset to -1 so
    // the destructor does nothing afterwards, and a second close() returns 0.
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Fills in the failure and returns false, so callers can write "return fail(...)".
bool fail(int number, const std::filesystem::path& file, FileFailure& failure) {
    failure = {number, file};
    return false;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    // Loops because write may take fewer bytes than asked, and retries when a signal interrupts
    // it. A zero-byte write counts as failure, which prevents an endless loop. Empty bytes return
    // true without any write.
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
    // A bare name such as "clock.ini" has an empty parent, so "." is opened instead. Failures to
    // open or fsync the folder are ignored because the entry is already in place.
    const auto parent = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (Descriptor folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder)
        ::fsync(folder.get());
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileFailure& failure) {
    Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) {
        fail(errno, file, failure);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    // Reads in 64 KiB chunks until read returns 0 at end of file. Interrupted reads are retried;
    // any other error records errno and yields nullopt.
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno, file, failure);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// A server's configuration left to root with mode 0600 would keep the server, which runs as its own
// user, from starting: hence the owner and mode of `like`.
bool replaceWholeFile(const std::filesystem::path& target, const std::string& bytes,
                      const std::filesystem::path& like, FileFailure& failure) {
    // The counter and the process id together keep temporary names apart across threads and
    // processes: pid 4312 on its third call uses "clock.ini.relogio-4312-3".
    static std::atomic<unsigned> counter{0};
    struct stat original {};
    const bool keepAttributes = ::stat(like.c_str(), &original) == 0;
    // A missing `like` is not an error; the new file then keeps 0666 less the umask. Any other
    // stat error stops before anything is created.
    if (!keepAttributes && errno != ENOENT)
        return fail(errno, like, failure);

    auto temporary = target;
    temporary += ".relogio-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // O_EXCL ensures that a leftover file or link at the temporary name is never opened and
    // reused.
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file)
        return fail(errno, target, failure);
    const auto abandon = [&](int number) {
        file.close();
        ::unlink(temporary.c_str());
        return fail(number, target, failure);
    };
    if (keepAttributes) {
        // The owner is set before the mode because changing owners can clear set-user-ID bits. The
        // mask 07777 keeps permission, setuid, setgid and sticky bits but drops the file-type
        // bits.
        if (::fchown(file.get(), original.st_uid, original.st_gid) != 0)
            return abandon(errno);
        if (::fchmod(file.get(), original.st_mode & 07777) != 0)
            return abandon(errno);
    }
    // The content is synced before the rename, so the name never points at data that is not yet on
    // disk.
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0)
        return abandon(errno);
    if (file.close() != 0) {
        // errno is saved before unlink, which may overwrite it. The descriptor is already reset
        // here, so no second close is needed.
        const int number = errno;
        ::unlink(temporary.c_str());
        return fail(number, target, failure);
    }
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem
    // and replaces the target in a single step.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int number = errno;
        ::unlink(temporary.c_str());
        return fail(number, target, failure);
    }
    syncFolder(target);
    return true;
}

bool createWholeFile(const std::filesystem::path& file, const std::string& bytes, FileFailure& failure) {
    // The mode is 0600, so a new file is readable only by its owner. O_NOFOLLOW refuses a symbolic
    // link at the name even when O_EXCL alone would not be checked.
    Descriptor created(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!created)
        return fail(errno, file, failure);
    // If writing or fsync fails, the second close() releases the descriptor. If close itself
    // failed, the second call returns 0 harmlessly. errno is captured before either call can
    // change it.
    if (!writeAll(created.get(), bytes) || ::fsync(created.get()) != 0 || created.close() != 0) {
        const int number = errno;
        created.close();
        ::unlink(file.c_str());
        return fail(number, file, failure);
    }
    syncFolder(file);
    return true;
}

bool renameOver(const std::filesystem::path& source, const std::filesystem::path& target,
                FileFailure& failure) {
    // The failure names the source, not the target.
    if (::rename(source.c_str(), target.c_str()) != 0)
        return fail(errno, source, failure);
    syncFolder(target);
    return true;
}

// Throwing wrapper: the errno in the failure is dropped, and the message names only the file.
std::string readWholeFile(const std::filesystem::path& file) {
    FileFailure failure;
    auto bytes = readWholeFile(file, failure);
    if (!bytes)
        throw PlatformError(u"Cannot read " + fromUtf8(file.string()));
    return std::move(*bytes);
}

void replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    FileFailure failure;
    // The file is passed as its own `like`, so a replaced file keeps its owner and mode.
    if (!replaceWholeFile(file, bytes, file, failure))
        throw PlatformError(u"Cannot replace " + fromUtf8(file.string()));
}

} // namespace relogio::platform::emulated
