// serviceStop and serviceStart of the emulated host driving a real PostgreSQL cluster with pg_ctl,
// as the demo's "pgsql-9.6" does. The cluster is this test's own, in a temporary folder, run as
// the postgres user (the server refuses root).
#include "EmulatedHost.h"
#include "LoopbackPort.h"
#include "ServiceControl.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <fstream>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace relogio::services {
namespace {

const std::string PgBin = "/usr/lib/postgresql/15/bin";

using relogio::testing::freeLoopbackPort;

int shell(const std::string& command) {
    return std::system(command.c_str());
}

// Sleeps a little for real, whatever it is asked, and counts the polls: pg_ctl gets time to run while
// the service reports its pending state.
class ShortSleep : public platform::Sleeper {
public:
    void sleep(std::uint32_t) override {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int polls = 0;
};

class PostgresService : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* postgres = ::getpwnam("postgres");
        ASSERT_NE(postgres, nullptr) << "needs the postgres user of postgresql-15 (scripts/test installs it)";
        ASSERT_EQ(::geteuid(), 0u) << "needs root to run the cluster as postgres (scripts/test runs as root)";
        folder_ =
            std::filesystem::temp_directory_path() / ("relogio-pg-service-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "host");
        ASSERT_EQ(::chown(folder_.c_str(), postgres->pw_uid, postgres->pw_gid), 0);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        port_ = freeLoopbackPort();
        const std::string data = (folder_ / "data").string();
        ASSERT_EQ(shell("runuser -u postgres -- " + PgBin + "/initdb -D " + data +
                        " -U postgres --auth=trust " + ">" + (folder_ / "initdb.log").string() + " 2>&1"),
                  0)
            << "initdb failed; see " << folder_ / "initdb.log";
        const std::string pgCtl = "runuser -u postgres -- " + PgBin + "/pg_ctl -D " + data;
        std::ofstream(folder_ / "host" / "services.ini")
            << "[pgsql-9.6]\n"
            << "start=" << pgCtl << " -l " << (folder_ / "server.log").string()
            << " -w -o \"-c listen_addresses=127.0.0.1 -p " << port_ << " -k " << folder_.string()
            << "\" start\n"
            << "stop=" << pgCtl << " -m fast -w stop\n"
            << "state=" << pgCtl << " status\n";
        stopCommand_ = pgCtl + " -m fast -w stop >/dev/null 2>&1";
    }

    void TearDown() override {
        // The cluster is this test's own: stop it if the test left it running, then remove it.
        if (std::filesystem::exists(folder_ / "data" / "postmaster.pid"))
            shell(stopCommand_);
        std::filesystem::remove_all(folder_);
    }

    bool answers() const {
        const std::string conninfo = "host=127.0.0.1 port=" + std::to_string(port_) +
                                     " dbname=postgres user=postgres connect_timeout=5";
        return PQping(conninfo.c_str()) == PQPING_OK;
    }

    platform::Host makeHost() {
        platform::Host host = platform::makeEmulatedHost(folder_ / "host");
        host.setSleeper(sleeper_);
        return host;
    }

    std::filesystem::path folder_;
    std::shared_ptr<ShortSleep> sleeper_ = std::make_shared<ShortSleep>();
    int port_ = 0;
    std::string stopCommand_;
};

TEST_F(PostgresService, StopTakesTheDatabaseDownAndStartBringsItBack) {
    platform::Host host = makeHost();
    ASSERT_TRUE(serviceExists(host, u"", u"pgsql-9.6"));
    ASSERT_TRUE(serviceStart(host, u"", u"pgsql-9.6"));
    ASSERT_TRUE(answers());
    EXPECT_GT(sleeper_->polls, 0) << "the start was polled while pg_ctl ran";
    EXPECT_FALSE(serviceStart(host, u"", u"pgsql-9.6")) << "already running";

    sleeper_->polls = 0;
    EXPECT_TRUE(serviceStop(host, u"", u"pgsql-9.6"));
    EXPECT_GT(sleeper_->polls, 0) << "the stop was polled while pg_ctl ran";
    EXPECT_FALSE(answers()) << "the database is down after the stop";
    EXPECT_TRUE(serviceStop(host, u"", u"pgsql-9.6")) << "already stopped";

    EXPECT_TRUE(serviceStart(host, u"", u"pgsql-9.6"));
    EXPECT_TRUE(answers()) << "the database answers again after the start";
}

} // namespace
} // namespace relogio::services
