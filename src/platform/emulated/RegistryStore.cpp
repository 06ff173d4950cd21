#include "RegistryStore.h"

#include "PlatformError.h"
#include "Text.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace relogio::platform::emulated {

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw PlatformError(u"Cannot read " + fromUtf8(file.string()));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void replaceFile(const std::filesystem::path& file, const std::string& bytes) {
    auto temporary = file;
    temporary += ".new." + std::to_string(::getpid()) + "." +
                 std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out)
            throw PlatformError(u"Cannot write " + fromUtf8(temporary.string()));
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw PlatformError(u"Cannot replace " + fromUtf8(file.string()));
    }
}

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
    RegistryTree tree = load();
    change(tree);
    replaceFile(file_, tree.serialize());
    cached_.reset();
}

} // namespace relogio::platform::emulated
