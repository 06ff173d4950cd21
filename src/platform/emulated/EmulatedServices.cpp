#include "EmulatedParts.h"
#include "IniFile.h"
#include "LastError.h"
#include "Shell.h"
#include "Text.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

using namespace service_access;

struct Commands {
    std::string start;
    std::string stop;
    std::string state;
    HostFolder host;
};

// A real server reads its machine's clock: the service commands learn how far the emulated clock is
// from the real one, so that a database started by them can be made to read the same time (the
// demo's and the tests' start commands run it under libfaketime with this offset).
std::optional<int> runCommand(const Commands& commands, const std::string& command,
                              std::string* output = nullptr) {
    return runShell(command, output,
                    {"RELOGIO_CLOCK_OFFSET_MS=" + std::to_string(clockOffsetMilliseconds(commands.host))});
}

// The state command tells the state by the first word it prints (a state's name or number),
// optionally followed by the check point; a command that prints neither, such as `pg_ctl status`,
// tells it by its exit code: 0 running, anything else stopped.
std::optional<ServiceStatus> readState(const Commands& commands) {
    std::string output;
    const auto exitCode = runCommand(commands, commands.state, &output);
    if (!exitCode)
        return std::nullopt;
    ServiceStatus status;
    status.serviceType = 0x10; // SERVICE_WIN32_OWN_PROCESS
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
        status.currentState = *exitCode == 0 ? service_state::Running : service_state::Stopped;
        return status;
    }
    status.currentState = state;
    std::string checkPoint;
    if (words >> checkPoint)
        status.checkPoint = static_cast<std::uint32_t>(std::strtoul(checkPoint.c_str(), nullptr, 10));
    return status;
}

class Service : public ServiceHandle {
public:
    Service(Commands commands, std::uint32_t access) : commands_(std::move(commands)), access_(access) {}

    bool start() override {
        if (!(access_ & Start))
            return fail(error::AccessDenied);
        const auto status = readState(commands_);
        if (!status)
            return fail(error::ProcessAborted);
        if (status->currentState != service_state::Stopped)
            return fail(error::ServiceAlreadyRunning);
        const auto exitCode = runCommand(commands_, commands_.start);
        if (!exitCode || *exitCode != 0)
            return fail(error::ProcessAborted);
        setLastError(error::Success);
        return true;
    }

    bool control(std::uint32_t code, ServiceStatus& status) override {
        if (code != ServiceControlStop)
            return fail(error::InvalidServiceControl);
        if (!(access_ & Stop))
            return fail(error::AccessDenied);
        auto before = readState(commands_);
        if (!before)
            return fail(error::ProcessAborted);
        if (before->currentState == service_state::Stopped) {
            status = *before; // a refused stop still reports the state, as ControlService does
            return fail(error::ServiceNotActive);
        }
        const auto exitCode = runCommand(commands_, commands_.stop);
        const auto after = readState(commands_);
        status = after ? *after : *before;
        if (!exitCode || *exitCode != 0)
            return fail(error::ServiceCannotAcceptControl);
        setLastError(error::Success);
        return true;
    }

    bool queryStatus(ServiceStatus& status) override {
        if (!(access_ & QueryStatus))
            return fail(error::AccessDenied);
        const auto read = readState(commands_);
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

    Commands commands_;
    std::uint32_t access_;
};

class Manager : public ServiceManagerHandle {
public:
    explicit Manager(HostFolder folder) : folder_(std::move(folder)) {}

    std::unique_ptr<ServiceHandle> openService(const std::u16string& name, std::uint32_t access) override {
        const IniFile ini = IniFile::load(folder_.services());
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
        return std::make_unique<Service>(Commands{ini.value(section, "start", "false"),
                                                  ini.value(section, "stop", "false"),
                                                  ini.value(section, "state", "false"), folder_},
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
