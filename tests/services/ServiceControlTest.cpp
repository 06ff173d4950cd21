// The wait of serviceStart and serviceStop, against an emulated service that reports a scripted
// sequence of states, with a sleep that only keeps what it was asked.
#include "ServiceControl.h"
#include "EmulatedHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <unistd.h>

namespace relogio::services {
namespace {

using platform::Host;

// Stands in for the host's sleeper: each request is added to slept and returns at once, so a test
// runs without real delay and can check exactly how long the code asked to wait.
class RecordingSleeper : public platform::Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override { slept += milliseconds; }
    // Sum of every requested sleep in milliseconds; each test gets a fresh fixture, so it starts
    // at zero per test.
    std::uint64_t slept = 0;
};

enum class Routine { Start, Stop };

// One scripted scenario: which routine runs, the lines the state command prints in turn, the
// expected return value and the expected total of requested sleeps.
struct WaitCase {
    const char* name;
    Routine routine;
    // What the service's state command prints, one call after the other; the last line repeats.
    // The emulated host reads the state once itself inside a start or stop request (twice for a
    // stop: before and after), so those lines come first.
    std::vector<const char*> states;
    bool result;
    // Expected sum of sleeps, in whole polls in most cases; e.g. STOPPED, START_PENDING 1, 2, 3,
    // RUNNING costs 3 * Poll, one per pending line read after the start request, and the RUNNING
    // read ends the wait with no further sleep.
    std::uint64_t slept;
    // Lets gtest print the case's name instead of the struct's raw bytes when a case fails.
    friend void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }
};

// Each test gets its own folder under the temporary directory, named by the process id, holding
// the state script, its counter and the emulated host's files.
class ServiceWait : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("relogio-service-wait-" + std::to_string(::getpid()));
        // Cleared first, so a leftover count file from an earlier run with the same process id
        // cannot shift which state line the first read returns.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "host");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes the state lines, a shell script that prints the next one per call, and a services.ini
    // declaring pgsql-9.6 whose state command runs that script; then builds the emulated host over
    // the host folder.
    Host hostWithService(const std::vector<const char*>& states) {
        std::ofstream(folder_ / "states") << [&] {
            std::string lines;
            for (const char* state : states)
                lines += std::string(state) + "\n";
            return lines;
        }();
        // The script keeps its call number in the file count beside it, taken as 0 when missing,
        // and prints that line of states, or the last line once past the end; e.g. for {"STOPPED",
        // "RUNNING"} the calls print STOPPED, RUNNING, RUNNING, and so on.
        std::ofstream(folder_ / "next-state") << "dir=$(dirname \"$0\")\n"
                                                 "n=$(( $(cat \"$dir/count\" 2>/dev/null || echo 0) + 1 ))\n"
                                                 "echo $n > \"$dir/count\"\n"
                                                 "line=$(sed -n \"${n}p\" \"$dir/states\")\n"
                                                 "[ -n \"$line\" ] || line=$(tail -n 1 \"$dir/states\")\n"
                                                 "echo \"$line\"\n";
        std::ofstream(folder_ / "host" / "services.ini")
            << "[pgsql-9.6]\nstart=true\nstop=true\nstate=sh '" << (folder_ / "next-state").string() << "'\n";
        Host host = platform::makeEmulatedHost(folder_ / "host");
        // Every wait the host makes goes through sleeper_, so it is counted rather than spent.
        host.setSleeper(sleeper_);
        return host;
    }

    std::filesystem::path folder_;
    // Shared with the host, so the test can still read slept after the routine has used it.
    std::shared_ptr<RecordingSleeper> sleeper_ = std::make_shared<RecordingSleeper>();
};

TEST_P(ServiceWait, EndsAsTheStatesSay) {
    const WaitCase& c = GetParam();
    Host host = hostWithService(c.states);
    // Both routines name the service declared in services.ini.
    const bool result = c.routine == Routine::Start ? serviceStart(host, u"", u"pgsql-9.6")
                                                    : serviceStop(host, u"", u"pgsql-9.6");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(sleeper_->slept, c.slept);
}

constexpr std::uint64_t Poll = ServicePollMilliseconds;

// For a stop the emulated host reads two lines itself: in StopPendingThenStopped, RUNNING and
// STOP_PENDING 1 go to it; serviceStop then reads STOP_PENDING 1, sleeps one poll and returns true
// on STOPPED.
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

// SrvBackupKelo is not in services.ini: all three calls answer false and none of them sleeps.
TEST_F(ServiceWait, MissingServiceIsNeitherStartedNorStopped) {
    Host host = hostWithService({"STOPPED"});
    EXPECT_FALSE(serviceExists(host, u"", u"SrvBackupKelo"));
    EXPECT_FALSE(serviceStart(host, u"", u"SrvBackupKelo"));
    EXPECT_FALSE(serviceStop(host, u"", u"SrvBackupKelo"));
    EXPECT_EQ(sleeper_->slept, 0u);
}

} // namespace
} // namespace relogio::services
