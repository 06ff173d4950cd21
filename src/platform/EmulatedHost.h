// The emulated Windows host: made from the files of a folder, and where that folder is.
#pragma once

#include "Host.h"

#include <filesystem>

namespace relogio::platform {

/// A Windows host simulated from the files of a folder (registry.reg, clock.ini, services.ini),
/// created as needed; a missing registry.reg starts as the time-zone database of data/.
Host makeEmulatedHost(const std::filesystem::path& folder);

/// The emulated host's folder: the one named by RELOGIO_HOST, else host/ beside the program.
std::filesystem::path emulatedHostFolder();

/// The registry export that a new emulated host starts from.
std::filesystem::path defaultRegistryFile();

} // namespace relogio::platform
