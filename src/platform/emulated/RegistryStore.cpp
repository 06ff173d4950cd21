// The registry.reg file read again when it changed, and replaced whole on every write.
#include "RegistryStore.h"

#include "FileIo.h"

#include <sys/stat.h>

namespace relogio::platform::emulated {

// Keeps the parsed registry file cached and parses it again only when the file's modification
// time, size or inode differs from the cached stamp. snapshot and modify share one mutex. modify
// reads the file fresh, applies the change, replaces the file, and drops the cache so that the
// next snapshot reads it again. A missing file reads as a registry holding only the header.
RegistryStore::RegistryStore(std::filesystem::path file) : file_(std::move(file)) {}

RegistryStore::Stamp RegistryStore::stamp() const {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0)
        return {};
    std::error_code error;
    return {std::filesystem::last_write_time(file_, error), static_cast<std::uintmax_t>(info.st_size),
            static_cast<std::uintmax_t>(info.st_ino)};
}

RegistryTree RegistryStore::load() const {
    if (!std::filesystem::exists(file_))
        return RegistryTree::parse("Windows Registry Editor Version 5.00\r\n");
    return RegistryTree::parse(readWholeFile(file_));
}

std::shared_ptr<const RegistryTree> RegistryStore::snapshot() {
    std::lock_guard lock(mutex_);
    const Stamp now = stamp();
    if (!cached_ || !(now == cachedStamp_)) {
        cached_ = std::make_shared<const RegistryTree>(load());
        cachedStamp_ = now;
    }
    return cached_;
}

void RegistryStore::modify(const std::function<void(RegistryTree&)>& change) {
    std::lock_guard lock(mutex_);
    // Reads the file itself rather than the cache, so a write made to the file since the last
    // snapshot is kept.
    RegistryTree tree = load();
    change(tree);
    replaceFile(file_, tree.serialize());
    cached_.reset();
}

} // namespace relogio::platform::emulated
