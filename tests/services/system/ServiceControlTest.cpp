// The wait of serviceStart and serviceStop: against a service that reports a scripted sequence of
// states through the host's service manager (the seam to the system), with a sleep that only keeps what
// it was asked; and against the emulated host's own services, whose requests pass through a pending state
// while their commands run.
#include "ServiceControl.h"
#include "EmulatedHost.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <numeric>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace relogio::services {
namespace {

using platform::Host;
using platform::ServiceStatus;
namespace state = platform::service_state;

class RecordingSleeper : public platform::Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override { slept += milliseconds; }
    std::uint64_t slept = 0;
};

// One service, "pgsql-9.6", whose status reads give the lines of a script one after the other ("STATE"
// or "STATE CHECKPOINT"), the last repeating. As a service does, it reads its state once inside a start
// request (refusing unless stopped) and twice inside a stop (before, refusing when stopped, and after).
class ScriptedServices : public platform::ServiceManager {
public:
    explicit ScriptedServices(std::vector<const char*> lines) : lines_(std::move(lines)) {}

    std::unique_ptr<platform::ServiceManagerHandle> openManager(const std::u16string&,
                                                                std::uint32_t) override {
        return std::make_unique<Manager>(*this);
    }

private:
    ServiceStatus read() {
        std::istringstream words(lines_[std::min(next_++, lines_.size() - 1)]);
        std::string name;
        ServiceStatus status;
        words >> name >> status.checkPoint;
        const char* const names[] = {"", "STOPPED", "START_PENDING", "STOP_PENDING", "RUNNING"};
        for (std::uint32_t number = 1; number < 5; ++number)
            if (name == names[number])
                status.currentState = number;
        return status;
    }

    class Service : public platform::ServiceHandle {
    public:
        explicit Service(ScriptedServices& script) : script_(script) {}
        bool start() override { return script_.read().currentState == state::Stopped; }
        bool control(std::uint32_t, ServiceStatus& status) override {
            status = script_.read();
            if (status.currentState == state::Stopped)
                return false;
            status = script_.read();
            return true;
        }
        bool queryStatus(ServiceStatus& status) override {
            status = script_.read();
            return true;
        }

    private:
        ScriptedServices& script_;
    };

    class Manager : public platform::ServiceManagerHandle {
    public:
        explicit Manager(ScriptedServices& script) : script_(script) {}
        std::unique_ptr<platform::ServiceHandle> openService(const std::u16string& name,
                                                             std::uint32_t) override {
            if (name != u"pgsql-9.6")
                return nullptr;
            return std::make_unique<Service>(script_);
        }

    private:
        ScriptedServices& script_;
    };

    std::vector<const char*> lines_;
    std::size_t next_ = 0;
};

enum class Routine { Start, Stop };

struct WaitCase {
    const char* name;
    Routine routine;
    // What the service's status reads give, one after the other; the last line repeats. The service
    // reads its state once itself inside a start request (twice for a stop: before and after), so
    // those lines come first.
    std::vector<const char*> states;
    bool result;
    std::uint64_t slept;
    friend void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }
};

class ServiceWait : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("relogio-service-wait-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "host");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Host hostWithService(const std::vector<const char*>& states) {
        Host host =
            relogio::testing::emulatedHostWith(folder_ / "host", [&](const auto&, Host::Parts& parts) {
                parts.services = std::make_shared<ScriptedServices>(states);
            });
        host.setSleeper(sleeper_);
        return host;
    }

    std::filesystem::path folder_;
    std::shared_ptr<RecordingSleeper> sleeper_ = std::make_shared<RecordingSleeper>();
};

TEST_P(ServiceWait, EndsAsTheStatesSay) {
    const WaitCase& c = GetParam();
    Host host = hostWithService(c.states);
    const bool result = c.routine == Routine::Start ? serviceStart(host, u"", u"pgsql-9.6")
                                                    : serviceStop(host, u"", u"pgsql-9.6");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(sleeper_->slept, c.slept);
}

constexpr std::uint64_t Poll = ServicePollMilliseconds;

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceWait,
    ::testing::Values(
        WaitCase{"CheckPointsOneTwoThreeThenRunning",
                 Routine::Start,
                 {"STOPPED", "START_PENDING 1", "START_PENDING 2", "START_PENDING 3", "RUNNING"},
                 true,
                 3 * Poll},
        WaitCase{"RunningAtTheFirstReadCostsNoSleep", Routine::Start, {"STOPPED", "RUNNING"}, true, 0},
        WaitCase{"AlreadyRunningIsRefusedAtOnce", Routine::Start, {"RUNNING"}, false, 0},
        WaitCase{"FallingCheckPointEndsTheWait",
                 Routine::Start,
                 {"STOPPED", "START_PENDING 5", "START_PENDING 0"},
                 false,
                 Poll},
        WaitCase{"SettlingStoppedWhileStartingEndsTheWait",
                 Routine::Start,
                 {"STOPPED", "START_PENDING 0", "STOPPED 0"},
                 false,
                 Poll},
        WaitCase{"StartThatNeverSettlesEndsAfterTenMinutes",
                 Routine::Start,
                 {"STOPPED", "START_PENDING 1"},
                 false,
                 ServiceWaitLimitMilliseconds},
        WaitCase{"StopPendingThenStopped",
                 Routine::Stop,
                 {"RUNNING", "STOP_PENDING 1", "STOP_PENDING 1", "STOPPED"},
                 true,
                 Poll},
        WaitCase{"AlreadyStoppedIsReportedAtOnce", Routine::Stop, {"STOPPED"}, true, 0},
        // A service that accepts the stop but reports RUNNING once more before STOP_PENDING.
        WaitCase{"StopReportedLateIsWaitedFor",
                 Routine::Stop,
                 {"RUNNING", "RUNNING", "RUNNING", "STOP_PENDING 1", "STOPPED"},
                 true,
                 2 * Poll},
        WaitCase{"StopNeverTakenUpEndsAfterOnePoll", Routine::Stop, {"RUNNING"}, false, Poll},
        WaitCase{"StartReportedLateIsWaitedFor",
                 Routine::Start,
                 {"STOPPED", "STOPPED", "START_PENDING 1", "RUNNING"},
                 true,
                 2 * Poll},
        WaitCase{"SettlingRunningWhileStoppingEndsTheWait",
                 Routine::Stop,
                 {"RUNNING", "STOP_PENDING 2", "STOP_PENDING 2", "RUNNING 2"},
                 false,
                 Poll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceWait, MissingServiceIsNeitherStartedNorStopped) {
    Host host = hostWithService({"STOPPED"});
    EXPECT_FALSE(serviceExists(host, u"", u"SrvBackupKelo"));
    EXPECT_FALSE(serviceStart(host, u"", u"SrvBackupKelo"));
    EXPECT_FALSE(serviceStop(host, u"", u"SrvBackupKelo"));
    EXPECT_EQ(sleeper_->slept, 0u);
}

// Sleeps a little for real, whatever it is asked, and keeps what it was asked: the emulated host's
// commands get time to run, and a test can tell how often a routine polled.
class ShortSleeper : public platform::Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override {
        asked.push_back(milliseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::uint32_t> asked;
};

class EmulatedServiceWait : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("relogio-emulated-service-wait-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "host");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Host hostWithService(const std::string& lines) {
        std::ofstream(folder_ / "host" / "services.ini") << "[svc]\n" << lines;
        Host host = platform::makeEmulatedHost(folder_ / "host");
        host.setSleeper(sleeper_);
        return host;
    }
    std::string file(const char* name) const { return "'" + (folder_ / name).string() + "'"; }

    std::filesystem::path folder_;
    std::shared_ptr<ShortSleeper> sleeper_ = std::make_shared<ShortSleeper>();
};

// The requests return while their commands run: the routines poll through the pending state, 2 s at a
// time, as they do on Windows.
TEST_F(EmulatedServiceWait, StartAndStopPollWhileTheCommandsRun) {
    Host host = hostWithService("start=sleep 0.3; echo RUNNING > " + file("state") +
                                "\nstop=sleep 0.3; echo STOPPED > " + file("state") + "\nstate=cat " +
                                file("state") + " 2>/dev/null || echo STOPPED\n");
    EXPECT_TRUE(serviceStart(host, u"", u"svc"));
    EXPECT_FALSE(sleeper_->asked.empty()) << "the start was polled while pending";
    sleeper_->asked.clear();
    EXPECT_TRUE(serviceStop(host, u"", u"svc"));
    EXPECT_FALSE(sleeper_->asked.empty()) << "the stop was polled while pending";
    for (std::uint32_t asked : sleeper_->asked)
        EXPECT_EQ(asked, ServicePollMilliseconds);
}

// A start command that never ends is killed when its time is up, and the start fails then.
TEST_F(EmulatedServiceWait, AStartThatNeverEndsFailsWhenItsTimeIsUp) {
    Host host = hostWithService("timeout=0.5\nstart=sleep 30\nstate=echo STOPPED\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(serviceStart(host, u"", u"svc"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// A state command that fails (a typo: exit code 127) is no answer: nothing is taken for stopped, and a
// stop neither answers true nor runs its command.
TEST_F(EmulatedServiceWait, AStateCommandThatFailsStartsAndStopsNothing) {
    Host host = hostWithService("start=touch " + file("started") + "\nstop=touch " + file("stopped") +
                                "\nstate=relogio-no-such-command status\n");
    EXPECT_FALSE(serviceStop(host, u"", u"svc"));
    EXPECT_FALSE(serviceStart(host, u"", u"svc"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "stopped"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "started"));
    EXPECT_TRUE(sleeper_->asked.empty());
}

} // namespace
} // namespace relogio::services
