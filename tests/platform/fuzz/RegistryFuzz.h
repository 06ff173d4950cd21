// What the registry fuzz targets check of a tree: that the emulated host's file reads back as the tree it
// was written from.
#pragma once
#include "PlatformError.h"
#include "RegistryTree.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace relogio::platform::emulated::fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& file) {
    std::fprintf(stderr, "check failed: %s\n--- the file ---\n%s\n---\n", what, file.c_str());
    std::abort();
}

inline bool sameNode(const RegistryTree::Node& a, const RegistryTree::Node& b) {
    if (a.name != b.name || a.values.size() != b.values.size() || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const auto& [nameA, valueA] = a.values[i];
        const auto& [nameB, valueB] = b.values[i];
        if (nameA != nameB || valueA.type != valueB.type || valueA.data != valueB.data)
            return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!sameNode(*a.children[i], *b.children[i]))
            return false;
    return true;
}

// A hive is always there on Windows: one that holds nothing is the same as one never named.
inline bool sameTree(const RegistryTree& a, const RegistryTree& b) {
    for (const char16_t* hive : {u"HKEY_LOCAL_MACHINE", u"HKEY_CURRENT_USER", u"HKEY_CLASSES_ROOT",
                                 u"HKEY_USERS", u"HKEY_CURRENT_CONFIG"}) {
        const RegistryTree::Node* x = a.find(hive);
        const RegistryTree::Node* y = b.find(hive);
        const RegistryTree::Node empty{hive, {}, {}};
        if (!sameNode(x ? *x : empty, y ? *y : empty))
            return false;
    }
    return true;
}

/// The tree written out must read back as the same tree, and writing that again must give the same file.
inline void checkRoundTrip(const RegistryTree& tree) {
    const std::string written = tree.serialize();
    std::optional<RegistryTree> again;
    try {
        again.emplace(RegistryTree::parse(written));
    } catch (const PlatformError& e) {
        fail(("the written file does not read back: " + std::string(e.what())).c_str(), written);
    }
    if (!sameTree(tree, *again))
        fail("the written file reads as another tree", written);
    if (again->serialize() != written)
        fail("the tree read back is written differently", written);
}

} // namespace relogio::platform::emulated::fuzz
