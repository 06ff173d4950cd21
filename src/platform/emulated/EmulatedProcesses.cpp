// The emulated host's processes: batch files in the registry script interpreter, others as commands.
#include "EmulatedParts.h"
#include "LastError.h"
#include "PlatformError.h"
#include "RegistryScript.h"
#include "Shell.h"
#include "Text.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace relogio::platform::emulated {
namespace {

// A batch file runs in the emulated interpreter on a thread of its own; the state outlives the
// handle, as a process outlives its handles.
struct ScriptRun {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::uint32_t exitCode = StillActive;
};

class ScriptProcess : public ProcessHandle {
public:
    explicit ScriptProcess(std::shared_ptr<ScriptRun> run) : run_(std::move(run)) {}

    WaitResult wait(std::uint32_t milliseconds) override {
        std::unique_lock lock(run_->mutex);
        return run_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return run_->done; })
                   ? WaitResult::Ended
                   : WaitResult::TimedOut;
    }

    bool exitCode(std::uint32_t& code) override {
        std::lock_guard lock(run_->mutex);
        code = run_->exitCode;
        return true;
    }

private:
    std::shared_ptr<ScriptRun> run_;
};

class SpawnedProcess : public ProcessHandle {
public:
    explicit SpawnedProcess(pid_t pid) : pid_(pid) {}

    ~SpawnedProcess() override {
        // Closing the handle leaves the process running; someone must still collect it when it ends.
        if (!reaped_)
            std::thread([pid = pid_] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
    }

    WaitResult wait(std::uint32_t milliseconds) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if (!poll())
                return WaitResult::Failed;
            if (reaped_)
                return WaitResult::Ended;
            if (std::chrono::steady_clock::now() >= deadline)
                return WaitResult::TimedOut;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    bool exitCode(std::uint32_t& code) override {
        if (!poll())
            return false;
        code = reaped_ ? exitCode_ : StillActive;
        return true;
    }

private:
    bool poll() {
        if (reaped_)
            return true;
        int status = 0;
        pid_t result;
        while ((result = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (result < 0)
            return false;
        if (result == pid_) {
            reaped_ = true;
            exitCode_ = static_cast<std::uint32_t>(exitCodeOf(status));
        }
        return true;
    }

    pid_t pid_;
    bool reaped_ = false;
    std::uint32_t exitCode_ = StillActive;
};

bool isBatchFile(const std::u16string& program) {
    if (program.size() < 4)
        return false;
    const std::u16string extension = program.substr(program.size() - 4);
    return equalsIgnoringCase(extension, u".bat") || equalsIgnoringCase(extension, u".cmd");
}

class EmulatedProcesses : public Processes {
public:
    explicit EmulatedProcesses(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

    // The show value and the creation flags have no meaning without windows and consoles.
    ProcessCreation create(const std::u16string& commandLine, std::uint16_t, std::uint32_t) override {
        ProcessCreation creation;
        const auto words = splitCommandLine(commandLine);
        if (words.empty()) {
            creation.error = error::FileNotFound;
            setLastError(creation.error);
            return creation;
        }
        if (isBatchFile(words[0]))
            return runScript(words[0]);
        return spawn(words);
    }

    std::uint32_t currentProcessId() override { return static_cast<std::uint32_t>(::getpid()); }

    // A process of another user still counts: kill() refuses it with EPERM.
    bool processRunning(std::uint32_t id) override {
        if (id == 0 || id > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max()))
            return false;
        return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
    }

    std::optional<std::uint64_t> processStartTime(std::uint32_t id) override {
        // /proc/<id>/stat: the 22nd field, the start in clock ticks after boot; the command's name (the
        // 2nd, in parentheses) may hold blanks and parentheses, so the fields are counted after its end.
        std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return std::nullopt;
        const std::size_t end = line.rfind(')');
        if (end == std::string::npos)
            return std::nullopt;
        std::istringstream fields(line.substr(end + 1));
        std::string field;
        for (int number = 3; fields >> field; ++number)
            if (number == 22)
                return std::stoull(field);
        return std::nullopt;
    }

private:
    ProcessCreation runScript(const std::u16string& script) {
        ProcessCreation creation;
        const std::filesystem::path file = toUtf8(script);
        // A path the system cannot look up is a creation error like a missing one, never an exception.
        std::error_code lookup;
        if (!std::filesystem::is_regular_file(file, lookup)) {
            const bool missing = !lookup || lookup == std::errc::no_such_file_or_directory ||
                                 lookup == std::errc::not_a_directory;
            std::error_code parent;
            creation.error = !missing ? windowsError(lookup.value())
                             : std::filesystem::exists(file.parent_path(), parent) ? error::FileNotFound
                                                                                   : error::PathNotFound;
            setLastError(creation.error);
            return creation;
        }
        auto run = std::make_shared<ScriptRun>();
        std::thread([run, file, store = store_] {
            std::uint32_t code;
            try {
                code = runRegistryScript(file, *store);
            } catch (const std::exception&) {
                code = 1; // a script that cannot be read or applied fails like a failed command
            }
            std::lock_guard lock(run->mutex);
            run->exitCode = code;
            run->done = true;
            run->ended.notify_all();
        }).detach();
        creation.process = std::make_unique<ScriptProcess>(std::move(run));
        setLastError(error::Success);
        return creation;
    }

    ProcessCreation spawn(const std::vector<std::u16string>& words) {
        ProcessCreation creation;
        std::vector<std::string> arguments;
        for (const auto& word : words)
            arguments.push_back(toUtf8(word));
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // A new console of its own: nothing it reads or prints reaches ours.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int result = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) {
            creation.error = windowsError(result);
            setLastError(creation.error);
            return creation;
        }
        creation.process = std::make_unique<SpawnedProcess>(pid);
        setLastError(error::Success);
        return creation;
    }

    std::shared_ptr<RegistryStore> store_;
};

} // namespace

std::shared_ptr<Processes> makeProcesses(std::shared_ptr<RegistryStore> store) {
    return std::make_shared<EmulatedProcesses>(std::move(store));
}

} // namespace relogio::platform::emulated
