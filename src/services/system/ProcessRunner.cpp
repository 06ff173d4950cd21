// runProcess: a command line started in its own console, waited for while the window serves events.
#include "ProcessRunner.h"

namespace relogio::services {

using namespace platform;

namespace {
constexpr std::uint32_t FileExistsError = 80; // ERROR_FILE_EXISTS
}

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

BatchScriptRun runBatchScript(Host& host, const std::string& bytes, const std::u16string& name,
                              const std::function<void()>& handlePendingMessages) {
    BatchScriptRun run;
    // The process's identifier keeps two programs running at once from sharing the file.
    const std::string id = std::to_string(host.processes().currentProcessId());
    const std::u16string folder = host.paths().temporaryFolder();
    if (folder.empty()) {
        run.outcome = BatchScriptRun::Outcome::NotWritten;
        run.code = host.errors().lastError();
        return run;
    }
    const std::u16string start = folder + u"relogio-" + std::u16string(id.begin(), id.end()) + u"-";
    if ((start + name).find(u'%') != std::u16string::npos) {
        run.path = start + name;
        run.outcome = BatchScriptRun::Outcome::NotRun;
        return run;
    }
    // Created new, never opened: a file left at the name (by a killed run, or planted by another account
    // of the machine) is passed over for the next free name, and never written or run as ours.
    constexpr int Names = 100;
    for (int attempt = 0; attempt < Names; ++attempt) {
        const std::string n = std::to_string(attempt);
        run.path = start + (attempt == 0 ? u"" : std::u16string(n.begin(), n.end()) + u"-") + name;
        if (host.files().createNewFile(run.path, bytes))
            break;
        run.code = host.errors().lastError();
        if (run.code != FileExistsError || attempt + 1 == Names) {
            run.outcome = BatchScriptRun::Outcome::NotWritten;
            return run;
        }
    }
    run.outcome = BatchScriptRun::Outcome::Ran;
    run.code = runProcess(host, quotedCommandLine(run.path), ShowHidden, true, handlePendingMessages);
    host.files().deleteFile(run.path);
    return run;
}

} // namespace relogio::services
