// The Win32 registry, read through RegOpenKeyExW and RegQueryValueExW.
#include "Handles.h"
#include "Win32Parts.h"

#include <vector>

namespace relogio::platform::win32 {
namespace {

class Key : public RegistryKey {
public:
    explicit Key(UniqueKey key) : key_(std::move(key)) {}

    // Names come in the order RegEnumKeyExW gives; enumeration ends at ERROR_NO_MORE_ITEMS or any
    // other error with the names read so far, and a key whose information cannot be read gives an
    // empty list.
    std::vector<std::u16string> subkeyNames() const override {
        std::vector<std::u16string> names;
        DWORD count = 0, longest = 0;
        if (RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        // The longest length excludes the terminator, hence the extra unit.
        std::vector<wchar_t> name(longest + 1);
        for (DWORD i = 0;; ++i) {
            DWORD length = static_cast<DWORD>(name.size());
            const LONG result =
                RegEnumKeyExW(key_.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_MORE_DATA) {
                // A key added since the count was taken may have a longer name.
                name.resize(name.size() * 2);
                // The same index is tried again; at index 0 the decrement wraps and the loop's
                // increment brings it back, as unsigned arithmetic allows.
                --i;
                continue;
            }
            if (result != ERROR_SUCCESS)
                break;
            names.push_back(fromWide(name.data(), length));
        }
        return names;
    }

    std::optional<RegistryValue> rawValue(const std::u16string& name) const override {
        // The first query only learns the type and the size in bytes; a missing value gives
        // nothing.
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key_.get(), wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        value.type = static_cast<RegistryType>(type);
        value.data.resize(size);
        LONG result;
        // The value may grow between calls: ERROR_MORE_DATA updates size to the new need and the
        // buffer follows until it fits.
        while ((result = RegQueryValueExW(key_.get(), wide(name), nullptr, &type, value.data.data(),
                                          &size)) == ERROR_MORE_DATA)
            value.data.resize(size);
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        // Type and size come from the last read, which may differ from the first; the resize trims
        // to the bytes written.
        value.type = static_cast<RegistryType>(type);
        value.data.resize(size);
        return value;
    }

private:
    UniqueKey key_;
};

class Win32Registry : public Registry {
public:
    std::unique_ptr<RegistryKey> openKey(const std::u16string& path) override {
        HKEY key = nullptr;
        const LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(path), 0, KEY_READ, &key);
        // Paths are always under HKEY_LOCAL_MACHINE, opened for reading. Registry calls return
        // their error rather than setting the last error, so it is copied there for callers that
        // read it.
        if (result != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(result));
            return nullptr;
        }
        return std::make_unique<Key>(UniqueKey(key));
    }
};

} // namespace

std::shared_ptr<Registry> makeRegistry() {
    return std::make_shared<Win32Registry>();
}

} // namespace relogio::platform::win32
