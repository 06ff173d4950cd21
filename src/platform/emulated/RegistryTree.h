// The emulated host's whole registry as a tree of keys and values.
#pragma once

#include "Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace relogio::platform::emulated {

/// The whole registry of an emulated host, as a .reg export holds it.
class RegistryTree {
public:
    struct Node {
        std::u16string name;
        std::vector<std::pair<std::u16string, RegistryValue>> values; // in the order they were written
        std::vector<std::unique_ptr<Node>> children;                  // sorted as Windows lists them

        const RegistryValue* value(std::u16string_view valueName) const;
        void setValue(const std::u16string& valueName, RegistryValue value);
        bool removeValue(std::u16string_view valueName);
    };

    RegistryTree();

    /// Reads a file in the export format (UTF-16LE with its byte-order mark, or UTF-8); raises
    /// PlatformError for a file that is not one.
    static RegistryTree parse(std::string_view bytes);
    /// The tree in the export format, in the encoding it was read in.
    std::string serialize() const;

    /// A key by its full path ("HKLM\\..." or "HKEY_LOCAL_MACHINE\\..."), or nothing.
    const Node* find(std::u16string_view path) const;
    Node* find(std::u16string_view path);
    /// The key, created with its parents as needed; nothing when the path has no known root or a
    /// name that cannot stand in the export.
    Node* create(std::u16string_view path);
    /// Removes a key with everything below it; false when it does not exist.
    bool remove(std::u16string_view path);

    /// Applies another export on top of this one, as importing it would.
    void merge(std::string_view bytes);

private:
    void apply(std::u16string_view text);

    Node root_;
    bool utf16_ = false;
};

/// Whether a key or value name can stand in the export: a line end in it would split its line.
bool fitsOnOneLine(std::u16string_view name);

/// The parts of a key path, with the root spelled in full ("HKEY_LOCAL_MACHINE"); empty when the
/// root is not one of the registry's.
std::vector<std::u16string> splitKeyPath(std::u16string_view path);

} // namespace relogio::platform::emulated
