// libFuzzer target for the emulated host's registry script interpreter: whatever a script says, it ends
// with one of cmd's exit codes and leaves a registry file that still reads, as the same tree when written
// again.
#include "FileIo.h"
#include "RegistryFuzz.h"
#include "RegistryScript.h"
#include "RegistryStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace relogio::platform;
using namespace relogio::platform::emulated;

namespace {

// What the adjustment command's script finds on a machine, in small.
constexpr std::string_view StartingRegistry =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation]\r\n"
    "\"DynamicDaylightTimeDisabled\"=dword:00000000\r\n"
    "\"TimeZoneKeyName\"=\"E. South America Standard Time\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters]\r\n"
    "\"Type\"=\"NTP\"\r\n";

// Built once, on the first call: under /dev/shm when that is a directory, otherwise under the
// system temp folder. The process id in the name keeps fuzzing processes that run side by side out
// of each other's files.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path shm = "/dev/shm";
        auto made = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
                    ("relogio-script-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        // At normal process exit, removes the folder and everything written in it, ignoring any
        // error from the removal.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return made;
    }();
    return path;
}

// Binary and truncating, so the bytes land exactly as given, CRLF included, and a shorter input
// leaves nothing of the one before it.
void write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Every input starts from the same small registry, rewritten before each run, so no script's
// changes carry into the next; the fuzzer's bytes become the script itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto registry = folder() / "registry.reg";
    const auto script = folder() / "reg.bat";
    write(registry, StartingRegistry);
    write(script, std::string_view(reinterpret_cast<const char*>(data), size));
    RegistryStore store(registry);
    std::uint32_t exitCode = 0;
    // A PlatformError out of the interpreter means it left the store's file unreadable, which
    // aborts with the file's contents; a script that merely fails must show that through its exit
    // code instead.
    try {
        exitCode = runRegistryScript(script, store);
    } catch (const PlatformError& e) {
        fuzz::fail((std::string("the script spoiled the registry file: ") + e.what()).c_str(),
                   readWholeFile(registry));
    }
    // Only 0, 1 and UnknownCommandExitCode are accepted; any other code aborts.
    if (exitCode != 0 && exitCode != 1 && exitCode != UnknownCommandExitCode)
        fuzz::fail(("an exit code cmd does not give: " + std::to_string(exitCode)).c_str(),
                   readWholeFile(registry));
    std::shared_ptr<const RegistryTree> tree;
    try {
        // The store must read its file again after the script, and that tree must then survive a
        // serialize and parse round trip unchanged.
        tree = store.snapshot();
    } catch (const PlatformError& e) {
        fuzz::fail((std::string("the registry file does not read: ") + e.what()).c_str(),
                   readWholeFile(registry));
    }
    fuzz::checkRoundTrip(*tree);
    return 0;
}
