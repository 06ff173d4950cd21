// The Win32 processes: CreateProcessW, the wait and the exit code.
#include "Handles.h"
#include "Win32Parts.h"

#include <vector>

namespace relogio::platform::win32 {
namespace {

// Holds both handles CreateProcessW returns, so each is closed exactly once when the Process goes.
class Process : public ProcessHandle {
public:
    Process(UniqueKernelHandle process, UniqueKernelHandle thread)
        : process_(std::move(process)), thread_(std::move(thread)) {}

    // A process handle is signalled when the process ends; any other result, such as WAIT_FAILED,
    // counts as Failed.
    WaitResult wait(std::uint32_t milliseconds) override {
        switch (WaitForSingleObject(process_.get(), milliseconds)) {
        case WAIT_OBJECT_0: return WaitResult::Ended;
        case WAIT_TIMEOUT: return WaitResult::TimedOut;
        default: return WaitResult::Failed;
        }
    }

    bool exitCode(std::uint32_t& code) override {
        DWORD value = 0;
        // While the process runs GetExitCodeProcess reports STILL_ACTIVE, so a true result alone
        // does not mean the process has ended.
        if (!GetExitCodeProcess(process_.get(), &value))
            return false;
        code = value;
        return true;
    }

private:
    UniqueKernelHandle process_;
    UniqueKernelHandle thread_;
};

class Win32Processes : public Processes {
public:
    ProcessCreation create(const std::u16string& commandLine, std::uint16_t show,
                           std::uint32_t flags) override {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // STARTF_USESHOWWINDOW makes the new process take show for its first window.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = show;
        // CreateProcessW may write into the command line, so it gets a copy of its own.
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        PROCESS_INFORMATION info{};
        ProcessCreation creation;
        // With no application name the program is the first word of the line; handles are not
        // inherited and flags go in as creation flags. On failure only error is set and process
        // stays empty.
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                            &info)) {
            creation.error = GetLastError();
            return creation;
        }
        creation.process =
            std::make_unique<Process>(UniqueKernelHandle(info.hProcess), UniqueKernelHandle(info.hThread));
        return creation;
    }

    std::uint32_t currentProcessId() override { return GetCurrentProcessId(); }

    bool processRunning(std::uint32_t id) override {
        HANDLE raw = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        // Any other failure, such as no process with that id, counts as not running.
        if (!raw)
            return GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
        UniqueKernelHandle process(raw);
        // A zero timeout only polls: WAIT_TIMEOUT means the process is not yet signalled, so it
        // still runs.
        return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
    }

    std::optional<std::uint64_t> processStartTime(std::uint32_t id) override {
        HANDLE raw = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        if (!raw)
            return std::nullopt;
        UniqueKernelHandle process(raw);
        FILETIME created{}, exited{}, kernel{}, user{};
        // A process that has already ended gives nothing, as does a failed query of its times.
        if (WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT ||
            !GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
            return std::nullopt;
        // The creation time as one 64-bit FILETIME count of 100-nanosecond intervals.
        return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    }
};

} // namespace

std::shared_ptr<Processes> makeProcesses() {
    return std::make_shared<Win32Processes>();
}

} // namespace relogio::platform::win32
