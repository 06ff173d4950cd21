// The emulated host's registry.reg file, shared by readers and the registry script.
#pragma once

#include "RegistryTree.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace relogio::platform::emulated {

/// The registry.reg file of an emulated host. Readers get the tree as it was last written, read
/// again whenever the file changed (the registry script writes it from another thread); writers
/// replace the file whole, so that no reader ever sees half of it.
class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);

    /// The tree as the file holds it now; it does not change under the caller.
    std::shared_ptr<const RegistryTree> snapshot();
    /// Reads the file, lets the change work on the tree and writes the result back.
    void modify(const std::function<void(RegistryTree&)>& change);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        std::uintmax_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;
    RegistryTree load() const;

    std::filesystem::path file_;
    std::mutex mutex_;
    std::shared_ptr<const RegistryTree> cached_;
    Stamp cachedStamp_;
};

} // namespace relogio::platform::emulated
