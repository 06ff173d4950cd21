// The emulated host's services: services.ini's commands run as starts, stops and state queries.
#include "EmulatedParts.h"
#include "IniDocument.h"
#include "LastError.h"
#include "Shell.h"
#include "Text.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

using namespace service_access;
using std::chrono::milliseconds;

// How long a service command may run unless its section in services.ini says otherwise ("timeout", in
// seconds): past the 60 s that the demo's pg_ctl is given to start a cluster.
constexpr milliseconds DefaultTimeLimit{120'000};
constexpr std::uint32_t ServiceSpecificError = 1066; // ERROR_SERVICE_SPECIFIC_ERROR
constexpr std::uint32_t OwnProcess = 0x10;           // SERVICE_WIN32_OWN_PROCESS

struct Commands {
    std::string name;
    std::string start;
    std::string stop;
    std::string state;
    milliseconds timeLimit;
    HostFolder host;
};

milliseconds timeLimitOf(const std::string& seconds) {
    char* end = nullptr;
    const double value = std::strtod(seconds.c_str(), &end);
    if (seconds.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 86'400)
        return DefaultTimeLimit;
    return milliseconds(std::max<long long>(1, std::llround(value * 1000)));
}

// One line in the host's service log, after the real time it was written at.
void appendToLog(const HostFolder& host, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC ", &utc);
    const std::string line = stamp + text + "\n";
    const int fd = ::open(host.serviceLog().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

// A real server reads its machine's clock: the service commands learn how far the emulated clock is
// from the real one, so that a database started by them can be made to read the same time (the
// demo's and the tests' start commands run it under libfaketime with this offset). What they print
// on stderr goes to the host's service log, never to the program's own stderr. They also get the file
// that keeps the offset for libfaketime, written now, whose readers follow a later setting of the clock.
ShellOptions optionsFor(const Commands& commands) {
    writeClockForFaketime(commands.host);
    return {{"RELOGIO_CLOCK_OFFSET_MS=" + std::to_string(clockOffsetMilliseconds(commands.host)),
             "RELOGIO_CLOCK_FILE=" + commands.host.clockForFaketime().string()},
            commands.timeLimit,
            commands.host.serviceLog()};
}

// The state command tells the state by the first word it prints (a state's name or number),
// optionally followed by the check point; one that prints nothing, or `pg_ctl status` (whose report
// begins "pg_ctl:"), tells it by its exit code: 0 running, 1 to 125 stopped. Any other first word is
// not a state, whatever the exit code, and neither does a command that cannot be run (126, 127), that a
// signal ended or that ran past its time tell one: the status read fails.
std::optional<ServiceStatus> readState(const Commands& commands) {
    std::string output;
    const ShellOutcome outcome = runShell(commands.state, &output, optionsFor(commands));
    if (outcome.end != ShellOutcome::End::Exited || outcome.exitCode >= 126)
        return std::nullopt;
    ServiceStatus status;
    status.serviceType = OwnProcess;
    std::istringstream words(output);
    std::string word;
    words >> word;
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"STOPPED", 1},          {"START_PENDING", 2}, {"STOP_PENDING", 3}, {"RUNNING", 4},
        {"CONTINUE_PENDING", 5}, {"PAUSE_PENDING", 6}, {"PAUSED", 7},
    };
    std::uint32_t state = 0;
    for (const auto& [name, number] : names)
        if (word == name || word == std::to_string(number))
            state = number;
    if (state == 0) {
        if (!word.empty() && word != "pg_ctl:")
            return std::nullopt;
        status.currentState = outcome.exitCode == 0 ? service_state::Running : service_state::Stopped;
        return status;
    }
    status.currentState = state;
    std::string checkPoint;
    if (words >> checkPoint)
        status.checkPoint = static_cast<std::uint32_t>(std::strtoul(checkPoint.c_str(), nullptr, 10));
    return status;
}

// A start or stop request in progress. Its command runs on a thread of its own, and until it has ended
// the service reports the matching pending state, as a Windows service does until it has done.
struct Request {
    explicit Request(std::uint32_t pendingState) : pending(pendingState) {}
    const std::uint32_t pending;
    std::mutex mutex;
    bool finished = false;
    ShellOutcome outcome;
    std::uint32_t checkPoint = 0;
};

// The requests in progress on this machine, by host folder and service name: like the service control
// manager, they outlive the handles (and the hosts) that made them.
class Requests {
public:
    static Requests& instance() {
        static Requests* requests = new Requests; // never destroyed: request threads may outlive main()
        return *requests;
    }

    std::shared_ptr<Request> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto it = requests_.find(key);
        return it == requests_.end() ? nullptr : it->second;
    }

    /// The new request, or nothing when one is in progress already.
    std::shared_ptr<Request> begin(const std::string& key, std::uint32_t pending) {
        std::lock_guard lock(mutex_);
        auto& slot = requests_[key];
        if (slot)
            return nullptr;
        slot = std::make_shared<Request>(pending);
        return slot;
    }

    void end(const std::string& key, const std::shared_ptr<Request>& request) {
        std::lock_guard lock(mutex_);
        if (const auto it = requests_.find(key); it != requests_.end() && it->second == request)
            requests_.erase(it);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Request>> requests_;
};

class Service : public ServiceHandle {
public:
    Service(Commands commands, std::uint32_t access)
        : commands_(std::move(commands)), access_(access),
          key_(std::filesystem::absolute(commands_.host.folder).lexically_normal().string() + '\n' +
               toUtf8(foldCase(fromUtf8(commands_.name)))) {}

    bool start() override {
        if (!(access_ & Start))
            return fail(error::AccessDenied);
        const auto status = currentStatus();
        if (!status)
            return fail(error::ProcessAborted);
        if (status->currentState != service_state::Stopped)
            return fail(error::ServiceAlreadyRunning);
        if (!request(service_state::StartPending, commands_.start, "start"))
            return fail(error::ServiceAlreadyRunning);
        setLastError(error::Success);
        return true;
    }

    bool control(std::uint32_t code, ServiceStatus& status) override {
        if (code != ServiceControlStop)
            return fail(error::InvalidServiceControl);
        if (!(access_ & Stop))
            return fail(error::AccessDenied);
        const auto before = currentStatus();
        if (!before)
            return fail(error::ProcessAborted);
        // A refused stop still reports the state, as ControlService does.
        status = *before;
        if (before->currentState == service_state::Stopped)
            return fail(error::ServiceNotActive);
        if (before->currentState == service_state::StartPending ||
            before->currentState == service_state::StopPending)
            return fail(error::ServiceCannotAcceptControl);
        if (!request(service_state::StopPending, commands_.stop, "stop"))
            return fail(error::ServiceCannotAcceptControl);
        status = pendingStatus(service_state::StopPending, 0);
        setLastError(error::Success);
        return true;
    }

    bool queryStatus(ServiceStatus& status) override {
        if (!(access_ & QueryStatus))
            return fail(error::AccessDenied);
        const auto read = currentStatus();
        if (!read)
            return fail(error::ProcessAborted);
        status = *read;
        setLastError(error::Success);
        return true;
    }

private:
    static bool fail(std::uint32_t code) {
        setLastError(code);
        return false;
    }

    ServiceStatus pendingStatus(std::uint32_t state, std::uint32_t checkPoint) const {
        ServiceStatus status;
        status.serviceType = OwnProcess;
        status.currentState = state;
        status.checkPoint = checkPoint;
        status.waitHint = static_cast<std::uint32_t>(commands_.timeLimit.count());
        return status;
    }

    // Pending while a request's command runs, with a check point that rises at every read. The read
    // after it has ended tells how it went: a command that failed leaves the service where it was
    // (stopped after a failed start, running after a failed stop), with the command's exit code as the
    // service's own; one that succeeded lets the state command tell, as it does at any other time.
    std::optional<ServiceStatus> currentStatus() {
        if (const auto request = Requests::instance().find(key_)) {
            std::unique_lock lock(request->mutex);
            if (!request->finished)
                return pendingStatus(request->pending, ++request->checkPoint);
            const ShellOutcome outcome = request->outcome;
            lock.unlock();
            Requests::instance().end(key_, request);
            if (!outcome.exitedWith(0)) {
                ServiceStatus status;
                status.serviceType = OwnProcess;
                status.currentState = request->pending == service_state::StartPending
                                          ? service_state::Stopped
                                          : service_state::Running;
                status.win32ExitCode = ServiceSpecificError;
                status.serviceSpecificExitCode = static_cast<std::uint32_t>(
                    outcome.end == ShellOutcome::End::Exited ? outcome.exitCode : -1);
                return status;
            }
        }
        return readState(commands_);
    }

    // Starts the command of a request and returns; false when a request is in progress already.
    bool request(std::uint32_t pending, const std::string& command, const char* what) {
        auto request = Requests::instance().begin(key_, pending);
        if (!request)
            return false;
        const ShellOptions options = optionsFor(commands_);
        const std::string name = commands_.name + " " + what;
        appendToLog(commands_.host, name + ": " + command);
        std::thread([request, command, options, name, host = commands_.host] {
            const ShellOutcome outcome = runShell(command, nullptr, options);
            switch (outcome.end) {
            case ShellOutcome::End::Exited:
                appendToLog(host, name + " ended with exit code " + std::to_string(outcome.exitCode));
                break;
            case ShellOutcome::End::TimedOut:
                appendToLog(host, name + " was killed after " + std::to_string(options.timeLimit.count()) +
                                      " ms: it had not ended");
                break;
            case ShellOutcome::End::NotStarted: appendToLog(host, name + " could not be run"); break;
            }
            std::lock_guard lock(request->mutex);
            request->outcome = outcome;
            request->finished = true;
        }).detach();
        return true;
    }

    Commands commands_;
    std::uint32_t access_;
    std::string key_;
};

class Manager : public ServiceManagerHandle {
public:
    explicit Manager(HostFolder folder) : folder_(std::move(folder)) {}

    std::unique_ptr<ServiceHandle> openService(const std::u16string& name, std::uint32_t access) override {
        const IniDocument ini = IniDocument::load(folder_.services());
        const std::string section = toUtf8(name);
        if (name.empty() || !ini.hasSection(section)) {
            setLastError(error::ServiceDoesNotExist);
            return nullptr;
        }
        // "denied" lists rights the emulated user lacks on this service (start, stop, query).
        const std::string denied = ini.value(section, "denied", "");
        const auto deniedRight = [&](const char* word, std::uint32_t right) {
            return (access & right) && denied.find(word) != std::string::npos;
        };
        if (deniedRight("start", Start) || deniedRight("stop", Stop) || deniedRight("query", QueryStatus)) {
            setLastError(error::AccessDenied);
            return nullptr;
        }
        setLastError(error::Success);
        return std::make_unique<Service>(Commands{section, ini.value(section, "start", "false"),
                                                  ini.value(section, "stop", "false"),
                                                  ini.value(section, "state", "false"),
                                                  timeLimitOf(ini.value(section, "timeout", "")), folder_},
                                         access);
    }

private:
    HostFolder folder_;
};

bool isThisComputer(const std::u16string& computer) {
    if (computer.empty())
        return true;
    if (const char* name = std::getenv("COMPUTERNAME"); name && equalsIgnoringCase(computer, fromUtf8(name)))
        return true;
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 && equalsIgnoringCase(computer, fromUtf8(host));
}

class EmulatedServiceManager : public ServiceManager {
public:
    explicit EmulatedServiceManager(HostFolder folder) : folder_(std::move(folder)) {}

    std::unique_ptr<ServiceManagerHandle> openManager(const std::u16string& computer,
                                                      std::uint32_t) override {
        // The emulated host is a single computer: any other name does not answer.
        if (!isThisComputer(computer)) {
            setLastError(error::RpcServerUnavailable);
            return nullptr;
        }
        setLastError(error::Success);
        return std::make_unique<Manager>(folder_);
    }

private:
    HostFolder folder_;
};

} // namespace

std::shared_ptr<ServiceManager> makeServiceManager(const HostFolder& folder) {
    return std::make_shared<EmulatedServiceManager>(folder);
}

} // namespace relogio::platform::emulated
