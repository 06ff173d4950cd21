// libFuzzer target for the emulated host's registry file: any file the parser takes is written back in a
// form that reads as the same tree.
#include "RegistryFuzz.h"

#include <cstdint>
#include <string_view>

using namespace relogio::platform;
using namespace relogio::platform::emulated;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<RegistryTree> tree;
    try {
        tree.emplace(RegistryTree::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const PlatformError&) {
        return 0; // refusing a file is allowed; spoiling one is not
    }
    fuzz::checkRoundTrip(*tree);
    return 0;
}
