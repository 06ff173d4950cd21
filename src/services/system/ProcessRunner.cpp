#include "ProcessRunner.h"

namespace relogio::services {

using namespace platform;

std::uint32_t runProcess(Host& host, const std::u16string& commandLine, std::uint16_t show, bool wait,
                         const std::function<void()>& handlePendingMessages) {
    // 1-2: hidden or shown as asked, in a new console, at normal priority, inheriting nothing.
    ProcessCreation creation =
        host.processes().create(commandLine, show, NormalPriorityClass | CreateNewConsole);
    if (!creation.process)
        return creation.error;
    std::uint32_t exitCode = StillActive;
    bool ended = false;
    do {
        const WaitResult result = creation.process->wait(100);
        creation.process->exitCode(exitCode);
        if (handlePendingMessages)
            handlePendingMessages();
        // The end is told by the wait, not by the exit code: a process may itself end with 259.
        // A wait that fails will not succeed later either.
        ended = result != WaitResult::TimedOut;
    } while (wait && !ended);
    return exitCode; // the handles close here; the process itself is left alone
}

std::u16string quotedCommandLine(const std::u16string& path) {
    return u"\"" + path + u"\"";
}

} // namespace relogio::services
