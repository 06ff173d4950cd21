// The emulated host's file calls, one set for the Files interface and for the host's own files
// (registry.reg, clock.ini), so that both write with the same guarantee.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace relogio::platform::emulated {

/// A file call that failed: its errno and the file it was about.
struct FileFailure {
    int number = 0;
    std::filesystem::path file;
};

/// The whole content of a file; nothing, with the failure, when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileFailure& failure);

/// Replaces the target's content in one step: the bytes go to a new file beside it, which reaches the
/// disk before it is renamed over the target, and the folder's entry reaches the disk before this
/// answers, so that a crash or a power cut at any moment leaves the old content or the new one. The new
/// file takes the owner and mode of `like` when that exists. False, with the failure, when it cannot;
/// the target is then as it was and nothing is left beside it.
bool replaceWholeFile(const std::filesystem::path& target, const std::string& bytes,
                      const std::filesystem::path& like, FileFailure& failure);

/// Creates the file, which must not exist yet (O_EXCL: a file or a link standing at the name is never
/// opened), with the bytes, on disk before this answers. False, with the failure, when it cannot; a file
/// half written is removed.
bool createWholeFile(const std::filesystem::path& file, const std::string& bytes, FileFailure& failure);

/// Gives the source the target's name, replacing the target, and waits until the folder's entry is on
/// disk. False, with the failure, when it cannot.
bool renameOver(const std::filesystem::path& source, const std::filesystem::path& target,
                FileFailure& failure);

/// Reads a whole file; raises PlatformError when it cannot.
std::string readWholeFile(const std::filesystem::path& file);
/// Replaces a file whole, as replaceWholeFile does keeping its own owner and mode; raises PlatformError
/// when it cannot.
void replaceFile(const std::filesystem::path& file, const std::string& bytes);

} // namespace relogio::platform::emulated
