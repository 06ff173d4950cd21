#pragma once

#include <optional>
#include <string>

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

    /// Deletes a file.
    virtual bool deleteFile(const std::u16string& path) = 0;
};

} // namespace relogio::platform
