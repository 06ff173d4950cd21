// The Win32 host assembled from its parts; the default host on Windows.
#include "Win32Host.h"

#include "Win32Parts.h"

namespace relogio::platform {

Host makeWin32Host() {
    using namespace win32;
    return Host({makeRegistry(), makeClock(), makeServiceManager(), makeProcesses(), makePrivileges(),
                 makeSystemErrors(), makeEnvironment(), makePaths(), makeSleeper(), makeFiles()});
}

Host makeDefaultHost() {
    return makeWin32Host();
}

} // namespace relogio::platform
