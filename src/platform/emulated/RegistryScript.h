// The emulated host's interpreter of the registry script's batch file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace relogio::platform::emulated {

class RegistryStore;

/// The emulated host's command interpreter for batch files: it knows `cd`, `reg add` and
/// `reg delete` (in any letter case) and applies them to the registry store. Answers the exit code
/// the script would end with under cmd: that of its last command. Any other command stops the
/// script at once with cmd's code for an unknown command, so that a script meant for a real
/// Windows never passes for having worked.
std::uint32_t runRegistryScript(const std::filesystem::path& script, RegistryStore& registry);

inline constexpr std::uint32_t UnknownCommandExitCode = 9009;

} // namespace relogio::platform::emulated
