// The platform's files: whole reads, atomic replaces, copies, renames, deletes, free space, identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relogio::platform {

/// Files named by full paths in the system's own form. Failures set the last error.
class Files {
public:
    virtual ~Files() = default;

    /// The whole content; nothing when the file cannot be read.
    virtual std::optional<std::string> readFile(const std::u16string& path) = 0;

    /// Replaces the file's content in one step: the bytes go to a new file beside it, which is flushed
    /// to disk and then renamed over it (MoveFileEx with write-through on Windows), so that a crash at
    /// any moment leaves the old content or the new one, never a part. An existing file keeps its owner
    /// and access rights (its security descriptor on Windows); a missing one is created. False when it
    /// cannot, the file then being as it was.
    virtual bool replaceFile(const std::u16string& path, const std::string& bytes) = 0;

    /// Replaces the target, in the same single step, by a copy of the source that carries the source's
    /// owner and access rights.
    virtual bool copyFile(const std::u16string& source, const std::u16string& target) = 0;

    /// Creates a file that does not exist yet with the bytes, for this account alone to have made: fails
    /// (ERROR_FILE_EXISTS) when anything stands at the name, never opening it, so that a file another
    /// account left there is never written or run as ours.
    virtual bool createNewFile(const std::u16string& path, const std::string& bytes) = 0;

    /// Deletes a file.
    virtual bool deleteFile(const std::u16string& path) = 0;
    /// Gives the source file the target's name, replacing the target, in one step that reaches the disk
    /// before it answers (MoveFileEx with write-through on Windows). Needs no new space: the source's
    /// bytes, owner and access rights become the target's.
    virtual bool renameFile(const std::u16string& source, const std::u16string& target) = 0;
    /// The bytes this account may still write on the volume that holds the folder; nothing when the
    /// system cannot tell.
    virtual std::optional<std::uint64_t> freeSpace(const std::u16string& folder) = 0;
    /// Whether two paths name the same file, by the file's identity (device and inode; volume serial and
    /// file index on Windows), so that links, short names and other spellings of one path count as it;
    /// nothing when either cannot be opened.
    virtual std::optional<bool> sameFile(const std::u16string& first, const std::u16string& second) = 0;
    /// The names (not paths) of the files in the folder whose names begin with the prefix, letter case
    /// as the system compares it; empty when there are none or the folder cannot be read.
    virtual std::vector<std::u16string> filesStartingWith(const std::u16string& folder,
                                                          const std::u16string& prefix) = 0;
};

} // namespace relogio::platform
