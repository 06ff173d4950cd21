// The Win32 implementations of the host's interfaces, one file each.
#pragma once

#include "Host.h"

#include <memory>

namespace relogio::platform::win32 {

std::shared_ptr<Registry> makeRegistry();
std::shared_ptr<MachineClock> makeClock();
std::shared_ptr<ServiceManager> makeServiceManager();
std::shared_ptr<Processes> makeProcesses();
std::shared_ptr<Privileges> makePrivileges();
std::shared_ptr<SystemErrors> makeSystemErrors();
std::shared_ptr<Environment> makeEnvironment();
std::shared_ptr<Paths> makePaths();
std::shared_ptr<Sleeper> makeSleeper();
std::shared_ptr<Files> makeFiles();

} // namespace relogio::platform::win32
