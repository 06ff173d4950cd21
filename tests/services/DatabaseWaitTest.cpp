// Every wait on the server bounded: silent servers, slow statements, ended sessions.
#include "Connection.h"
#include "Database.h"
#include "ErrorOf.h"
#include "LatencyProxy.h"
#include "QueryHelpers.h"
#include "TestDatabase.h"

#include <chrono>

using namespace relogio;
using namespace relogio::services;
using namespace std::chrono_literals;
using relogio::testing::LatencyProxy;
using Clock = std::chrono::steady_clock;

namespace {

class BoundedWaits : public relogio::testing::DatabaseTest {
protected:
    // Releases the process-wide connection that connectDatabase opens in
    // TheClockReadHasItsOwnShortBound, so no later test inherits it; it runs after every test of
    // this fixture.
    void TearDown() override { releaseDatabaseConnectionForTests(); }

    // Every timing limit below is built from these bounds: 1500 ms to connect, 1000 ms per
    // statement, and a 300 ms grace that the limits add as the longest wait for a cancel to be
    // answered.
    ConnectionSettings settingsFor(int toPort) {
        ConnectionSettings s = clusterSettings(QStringLiteral("control"), toPort);
        s.connectTimeout = 1500ms;
        s.statementTimeout = 1000ms;
        s.cancelGrace = 300ms;
        return s;
    }

    /// The error `action` raises and how long it took to raise it.
    template <typename Fn> std::pair<QString, Clock::duration> timedError(Fn&& action) {
        const auto start = Clock::now();
        const std::optional<QString> error = relogio::testing::errorOf(action);
        // errorOf gives an empty optional when action succeeds; that becomes "<no error>" so tests
        // can compare the message directly.
        return {error.value_or(QStringLiteral("<no error>")), Clock::now() - start};
    }

    // First cell of the first row, with a NULL read as an empty string.
    static QString first(const ResultSet& set) { return set.rows.at(0).at(0).value_or(QString()); }
};

// Slack for a loaded machine on top of each bound.
constexpr auto Slack = 700ms;

TEST_F(BoundedWaits, AStatementToASilentServerFailsWithinItsBoundAndTheNextOneReconnects) {
    LatencyProxy proxy(port, 0, LatencyProxy::Silence::Drop);
    DatabaseConnection c(settingsFor(proxy.port()));
    c.connect();
    // A first statement with no delay and no silence shows the path through the proxy works before
    // the proxy is silenced.
    EXPECT_EQ(first(c.execute("select 1")), "1");

    proxy.silence();
    const auto [message, took] = timedError([&] { c.execute("select 2"); });
    EXPECT_EQ(message, QString::fromUtf8("O banco de dados não respondeu em 1000 ms."));
    // The wait must last at least the 1000 ms statement bound and end before 1000 + 300 + 700 =
    // 2000 ms.
    EXPECT_GE(took, 1000ms);
    EXPECT_LT(took, 1000ms + 300ms + Slack);
    // A pipeline is bounded the same way, and so is the reconnect that it now needs.
    const auto [pipelineMessage, pipelineTook] =
        timedError([&] { c.executePipeline({PipelineStep::statement(QStringLiteral("select 3"))}); });
    // Only failure is required here; the message may come from the reconnect or from the
    // statement.
    EXPECT_FALSE(pipelineMessage == "<no error>");
    // The limit of 1500 + 300 + 700 = 2500 ms is built on the connect bound, since this call has
    // to reconnect first.
    EXPECT_LT(pipelineTook, 1500ms + 300ms + Slack);

    // The dropped stream cannot be resumed: when the server answers again, a new session serves.
    proxy.speak();
    // No explicit connect is made; execute itself opens the new session.
    EXPECT_EQ(first(c.execute("select 4")), "4");
}

TEST_F(BoundedWaits, ASlowStatementIsCancelledAndTheSessionGoesOn) {
    DatabaseConnection c(settingsFor(port));
    c.connect();
    const QString session = first(c.execute("select pg_backend_pid()"));
    // The third argument gives this one statement a 500 ms bound in place of the 1000 ms setting,
    // and the message names that bound.
    const auto [message, took] = timedError([&] { c.execute("select pg_sleep(30)", {}, 500ms); });
    EXPECT_EQ(message, QString::fromUtf8("O banco de dados não respondeu em 500 ms."));
    EXPECT_LT(took, 500ms + 300ms + Slack);
    // The same backend pid means the cancel did not cost the session: the connection was not
    // reopened.
    EXPECT_EQ(first(c.execute("select pg_backend_pid()")), session);
    // The cancelled statement is over on the server: nothing of it still runs in this session.
    EXPECT_EQ(first(c.execute("select count(*) from pg_stat_activity where state = 'active' and query like "
                              "'select pg_sleep(30)%'")),
              "0");
}

TEST_F(BoundedWaits, AConnectToASilentServerFailsWithinItsBound) {
    LatencyProxy proxy(port, 0, LatencyProxy::Silence::Hold, true);
    // The connect has its own bound, longer here than a statement's.
    ConnectionSettings s = settingsFor(proxy.port());
    // With the statement bound cut to 300 ms, a connect that stopped at the statement bound would
    // fail the 1500 ms lower limit, so the timing shows that connectTimeout governs the connect.
    s.statementTimeout = 300ms;
    DatabaseConnection c(s);
    const auto [message, took] = timedError([&] { c.connect(); });
    // The connect fails with its own message, which names the host and the proxy port rather than
    // giving the statement-timeout text.
    EXPECT_EQ(message, QStringLiteral("connection to server at \"%1\", port %2 failed: timeout expired")
                           .arg(host)
                           .arg(proxy.port()));
    EXPECT_GE(took, 1500ms);
    // The connect has no cancel step, so no grace is added: the limit is 1500 + 700 = 2200 ms.
    EXPECT_LT(took, 1500ms + Slack);
    EXPECT_FALSE(c.connected());
}

TEST_F(BoundedWaits, ASessionEndedDuringAStatementIsOpenedAnewByTheNextOne) {
    DatabaseConnection c(settingsFor(port));
    c.connect();
    const QString session = first(c.execute("select pg_backend_pid()"));
    const std::optional<QString> ended =
        relogio::testing::errorOf([&] { c.execute("select pg_terminate_backend(pg_backend_pid())"); });
    ASSERT_TRUE(ended) << "the server ends the session under its own statement";
    // A different pid shows that execute opened a new session after the previous one ended, with
    // no connect call in between.
    const QString next = first(c.execute("select pg_backend_pid()"));
    EXPECT_NE(next, session);
}

TEST_F(BoundedWaits, TheClockReadHasItsOwnShortBound) {
    LatencyProxy proxy(port, 0, LatencyProxy::Silence::Drop);
    // A password-file line host:port:*:user:password for the proxy's port; owner-only permissions
    // are set because libpq ignores a password file that others can read.
    writeFile("pgpass",
              QStringLiteral("%1:%2:*:%3:%4\n").arg(host).arg(proxy.port()).arg(user, password).toUtf8());
    QFile::setPermissions(QDir(folder.path()).filePath("pgpass"), QFile::ReadOwner | QFile::WriteOwner);
    // config.ini with CRLF line ends, pointing host and port at the proxy and naming the password
    // file by a relative path.
    const QString config = writeFile("config.ini", QStringLiteral("[Comunicacao]\r\nHost=%1\r\nPorta=%2\r\n"
                                                                  "ArquivoSenha=pgpass\r\n")
                                                       .arg(host)
                                                       .arg(proxy.port())
                                                       .toUtf8());
    ASSERT_TRUE(connectDatabase(config, "control", host, port, user, QString(), false));
    const ConnectionSettings& settings = databaseConnection()->settings();
    // The final limit only tells the two bounds apart if the clock read's bound is the shorter
    // one.
    ASSERT_LT(settings.clockReadTimeout, settings.statementTimeout);
    // One clock read before the silence shows it works through the proxy.
    databaseNow();

    proxy.silence();
    const auto [message, took] = timedError([] { databaseNow(); });
    EXPECT_EQ(
        message,
        QStringLiteral("O banco de dados não respondeu em %1 ms.").arg(settings.clockReadTimeout.count()));
    EXPECT_LT(took, settings.clockReadTimeout + settings.cancelGrace + Slack);
}

TEST_F(BoundedWaits, LibpqsEnvironmentVariablesAreNotTaken) {
    // Each would change where or how the connection goes, or the session's clock and date style.
    const std::pair<const char*, const char*> variables[] = {
        {"PGHOSTADDR", "192.0.2.1"}, {"PGTZ", "Asia/Tokyo"},       {"PGDATESTYLE", "SQL, DMY"},
        {"PGAPPNAME", "other"},      {"PGOPTIONS", "-c geqo=off"}, {"PGSSLMODE", "require"},
    };
    // Set before connect so that any reading of the environment by the connection would pick them
    // up.
    for (const auto& [name, value] : variables)
        qputenv(name, value);
    ConnectionSettings s = settingsFor(port);
    DatabaseConnection c(s);
    const std::optional<QString> error = relogio::testing::errorOf([&] { c.connect(); });
    // The query runs only if connect succeeded; otherwise shown stays empty and the assertion
    // after cleanup reports the connect error.
    const ResultSet shown =
        error ? ResultSet()
              : c.execute("select current_setting('TimeZone'), (select source from pg_settings where name = "
                          "'TimeZone'), current_setting('DateStyle'), current_setting('application_name'), "
                          "current_setting('geqo')");
    // The variables are read back and removed before any assertion, so a failed check cannot leave
    // them set for later tests.
    std::vector<QByteArray> left;
    for (const auto& [name, value] : variables) {
        left.push_back(qgetenv(name));
        qunsetenv(name);
    }
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_NE(shown.rows.at(0).at(0), "Asia/Tokyo");
    // A TimeZone whose source is "client" would mean PGTZ had been passed to the server.
    EXPECT_NE(shown.rows.at(0).at(1), "client");
    EXPECT_EQ(shown.rows.at(0).at(2), "ISO, MDY");
    EXPECT_EQ(shown.rows.at(0).at(3), "relogio");
    // geqo is still on, so the -c option from PGOPTIONS was not sent.
    EXPECT_EQ(shown.rows.at(0).at(4), "on");
    // The process's own environment is as it was.
    EXPECT_EQ(left.front(), "192.0.2.1");
}

} // namespace
