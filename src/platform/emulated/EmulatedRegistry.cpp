// The emulated host's registry, read from registry.reg through its store.
#include "EmulatedParts.h"
#include "LastError.h"

namespace relogio::platform::emulated {
namespace {

class Key : public RegistryKey {
public:
    // The key keeps the tree it was opened in, as a handle keeps its key while others write.
    Key(std::shared_ptr<const RegistryTree> tree, const RegistryTree::Node* node)
        : tree_(std::move(tree)), node_(node) {}

    std::vector<std::u16string> subkeyNames() const override {
        std::vector<std::u16string> names;
        for (const auto& child : node_->children)
            names.push_back(child->name);
        return names;
    }

    std::optional<RegistryValue> rawValue(const std::u16string& name) const override {
        if (const RegistryValue* value = node_->value(name))
            return *value;
        return std::nullopt;
    }

private:
    std::shared_ptr<const RegistryTree> tree_;
    const RegistryTree::Node* node_;
};

class EmulatedRegistry : public Registry {
public:
    explicit EmulatedRegistry(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

    std::unique_ptr<RegistryKey> openKey(const std::u16string& path) override {
        auto tree = store_->snapshot();
        const auto* node = tree->find(u"HKEY_LOCAL_MACHINE\\" + path);
        if (!node) {
            setLastError(error::FileNotFound);
            return nullptr;
        }
        return std::make_unique<Key>(std::move(tree), node);
    }

private:
    std::shared_ptr<RegistryStore> store_;
};

} // namespace

std::shared_ptr<Registry> makeRegistry(std::shared_ptr<RegistryStore> store) {
    return std::make_shared<EmulatedRegistry>(std::move(store));
}

} // namespace relogio::platform::emulated
