// The emulated host assembled from its folder's files, and the folder's default place.
#include "EmulatedHost.h"

#include "EmulatedParts.h"
#include "FileIo.h"
#include "PlatformError.h"
#include "Text.h"

#include <cstdlib>

namespace relogio::platform {

// The seed for registry.reg when a host folder has none yet; makeEmulatedHost only reads it if the
// file exists.
std::filesystem::path defaultRegistryFile() {
    return RELOGIO_DEFAULT_REGISTRY;
}

// RELOGIO_HOST wins when set and non-empty. Otherwise the folder is "host" beside the running
// program, found through /proc/self/exe, so /opt/app/bin/relogio gives /opt/app/bin/host. If that
// link cannot be read, "host" goes under the current directory.
std::filesystem::path emulatedHostFolder() {
    if (const char* folder = std::getenv("RELOGIO_HOST"); folder && *folder)
        return folder;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : program.parent_path()) / "host";
}

Host makeEmulatedHost(const std::filesystem::path& folder) {
    using namespace emulated;
    const HostFolder files{folder};
    std::error_code error;
    // An existing folder is not an error here; only a failure to create one throws.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw PlatformError(u"Cannot create the emulated host in " + fromUtf8(folder.string()));
    // The registry is seeded only once, so writes from earlier runs survive. Without the default
    // file, the header line alone makes an empty registry.
    if (!std::filesystem::exists(files.registry())) {
        std::string bytes = "Windows Registry Editor Version 5.00\r\n";
        if (std::filesystem::exists(defaultRegistryFile()))
            bytes = readWholeFile(defaultRegistryFile());
        replaceFile(files.registry(), bytes);
    }
    // The registry and the processes share one store, so a batch file's writes show in later key
    // reads. The clock and the privileges share one token, so enabling the clock privilege is seen
    // when the clock is set.
    auto store = std::make_shared<RegistryStore>(files.registry());
    auto token = std::make_shared<TokenState>(files);
    return Host({makeRegistry(store), makeClock(files, token), makeServiceManager(files),
                 makeProcesses(store), makePrivileges(token), makeSystemErrors(), makeEnvironment(),
                 makePaths(), makeSleeper(), makeFiles()});
}

Host makeDefaultHost() {
    return makeEmulatedHost(emulatedHostFolder());
}

} // namespace relogio::platform
