// The query helpers against the test cluster: the server's clock and version, queries, statements.
#include "QueryHelpers.h"
#include "Connection.h"
#include "Error.h"
#include "RecordingDialogs.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QUuid>
#include <atomic>
#include <cmath>
#include <thread>

using namespace relogio;
using namespace relogio::services;

namespace {

class QueryHelpers : public relogio::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        config = writeFile("config.ini", "[Comunicacao]\r\nEncoding=UTF8\r\n");
    }
    void TearDown() override { releaseDatabaseConnectionForTests(); }

    void connect(const QString& database = QStringLiteral("control")) {
        ASSERT_TRUE(connectDatabase(config, database, host, port, user, password, false));
    }

    QString config;
    relogio::testing::RecordingDialogs dialogs;
};

TEST_F(QueryHelpers, DatabaseNowIsTheServersWallClockInItsOwnZone) {
    // The zone is the database's setting, as the server's configured zone would be, not the session's.
    const QString database = "relogio_tz_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    admin("create database " + database);
    admin("alter database " + database + " set timezone = 'Asia/Kathmandu'");
    connect(database);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const TDateTime now = databaseNow();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // Kathmandu is 5 h 45 min ahead of UTC and has no daylight saving.
    const TDateTime low = fromQDateTime(before.addSecs(5 * 3600 + 45 * 60)) - 2.0 / 86400;
    const TDateTime high = fromQDateTime(after.addSecs(5 * 3600 + 45 * 60)) + 2.0 / 86400;
    EXPECT_GE(now, low);
    EXPECT_LE(now, high);
    releaseDatabaseConnectionForTests();
    admin("drop database " + database);
}

TEST_F(QueryHelpers, ServerVersionIsTheMajorVersionAndEmptyWithoutConnection) {
    EXPECT_EQ(serverVersion(), "");
    connect();
    EXPECT_EQ(serverVersion(), relogio::testing::TestCluster::serverMajorVersion());
}

TEST_F(QueryHelpers, ServerVersionOfOlderAndNewerServers) {
    connect();
    // The server answers with another version string: a version() of a schema of the session's own,
    // first on the search path, inside a transaction that is rolled back.
    const std::pair<const char*, const char*> cases[] = {
        {"PostgreSQL 9.0.4 on x86_64-pc-mingw64, compiled by gcc 4.4.1, 64-bit", "90"},
        {"PostgreSQL 9.6.10, compiled by Visual C++ build 1800, 64-bit", "96"},
        {"PostgreSQL 8.4.22 on i686-pc-mingw32", "84"},
        {"PostgreSQL 10.5, compiled by Visual C++ build 1800, 64-bit", "10"},
        {"PostgreSQL 11.2 on x86_64-pc-linux-gnu", "11"},
    };
    for (const auto& [version, expected] : cases) {
        executeSQL(
            "begin; create schema relogio_versao; create function relogio_versao.version() returns text "
            "language sql as $v$ select '" +
                QString::fromLatin1(version) +
                "'::text $v$; set local search_path = relogio_versao, pg_catalog",
            "", true, true);
        EXPECT_EQ(serverVersion(), expected) << version;
        executeSQL("rollback", "", true, true);
    }
    EXPECT_EQ(serverVersion(), relogio::testing::TestCluster::serverMajorVersion());
}

TEST_F(QueryHelpers, OpenQueryCopiesValuesByNameAndIgnoresOthers) {
    connect();
    QueryParams params{{"b", 2}, {"nothere", "x"}, {"A", QString::fromUtf8("ção")}};
    const auto q =
        openQuery("select :a::text as a, :b::int + 1 as b, ':a' as literal, :c::text is null as c", &params);
    EXPECT_EQ(q->fieldAsString("a"), QString::fromUtf8("ção"));
    EXPECT_EQ(q->fieldAsInteger("b"), 3);
    EXPECT_EQ(q->fieldAsString("literal"), ":a");
    EXPECT_EQ(q->fieldAsString("c"), "t");
}

/// A query that tells when it is freed.
class WatchedQuery : public Query {
public:
    WatchedQuery(DatabaseConnection* connection, bool& freed) : Query(connection), freed_(freed) {}
    ~WatchedQuery() override { freed_ = true; }

private:
    bool& freed_;
};

TEST_F(QueryHelpers, FailedOpenRaisesTheServersMessageAndFreesTheCallersQuery) {
    connect();
    bool freed = false;
    auto own = std::make_unique<WatchedQuery>(databaseConnection(), freed);
    try {
        openQuery("select * from tabela_que_nao_existe", nullptr, std::move(own));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().left(7), "ERROR: ") << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("tabela_que_nao_existe"));
    }
    // The helper freed the query it was given, before the error reached the caller.
    EXPECT_TRUE(freed);
    // The connection stays usable.
    EXPECT_EQ(openQuery("select 1 as v")->fieldAsInteger("v"), 1);
}

TEST_F(QueryHelpers, FractionsReachTheServerAsTheirShortestText) {
    connect();
    // Servers before 12 write a float8 with 15 digits unless asked for all of them.
    executeSQL("set extra_float_digits = 3", "", true, true);
    struct Case {
        QVariant value;
        const char* sent; ///< the text the server received
        double read;      ///< the number it reads from that text
    };
    const Case cases[] = {
        {0.1, "0.1", 0.1},
        {1.0 / 3, "0.3333333333333333", 1.0 / 3},
        {-2.5e20, "-2.5e+20", -2.5e20},
        {5e-324, "5e-324", 5e-324},
        {100.0, "100", 100.0},
        {123456.789, "123456.789", 123456.789},
        // A float goes as the shortest text of the float: what was written as 0.1f.
        {QVariant(0.1f), "0.1", 0.1},
    };
    for (const Case& c : cases) {
        QueryParams params{{"v", c.value}};
        const auto q = openQuery("select :v::text as sent, :v::float8::text as read", &params);
        EXPECT_EQ(q->fieldAsString("sent"), c.sent);
        EXPECT_EQ(q->fieldAsString("read").toDouble(), c.read) << c.sent;
    }
}

TEST_F(QueryHelpers, AClockReadAfterTheServerEndedTheSessionOpensANewOne) {
    connect();
    const QString before = openQuery("select pg_backend_pid()::text as v")->fieldAsString("v");
    // What a restart of the server by someone else does to the session: its backend ends while idle.
    admin("select pg_terminate_backend(" + before + ")");
    // (Servers before 14 cannot be asked to wait until it has.)
    services::DatabaseConnection watcher(clusterSettings(QStringLiteral("postgres")));
    watcher.connect();
    const QString gone = "select count(*) from pg_stat_activity where pid = " + before;
    for (int i = 0; i < 100 && watcher.execute(gone).rows.at(0).at(0) != QStringLiteral("0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NO_THROW(databaseNow());
    EXPECT_NE(openQuery("select pg_backend_pid()::text as v")->fieldAsString("v"), before);
}

TEST_F(QueryHelpers, QueryWithoutConnectionFailsToOpen) {
    EXPECT_EQ(newQuery()->connection(), nullptr);
    EXPECT_THROW(databaseNow(), Error);
}

struct ExecuteCase {
    bool report;
    bool raise;
    bool expectRaised;
    bool expectShown;
};

void PrintTo(const ExecuteCase& c, std::ostream* os) {
    *os << "report=" << c.report << " raise=" << c.raise;
}

class ExecuteSql : public QueryHelpers, public ::testing::WithParamInterface<ExecuteCase> {};

TEST_P(ExecuteSql, ReportsAFailureAsTheFlagsSay) {
    connect();
    const QString server = [] {
        try {
            openQuery("select * from nada");
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    }();
    QString raised;
    try {
        executeSQL("select * from nada", "X", GetParam().report, GetParam().raise);
    } catch (const Error& e) {
        raised = e.message();
    }
    EXPECT_EQ(raised, GetParam().expectRaised ? "X " + server : QString());
    ASSERT_EQ(dialogs.messages.size(), GetParam().expectShown ? 1u : 0u);
    if (GetParam().expectShown) {
        EXPECT_EQ(dialogs.messages[0].text, "X " + server);
        EXPECT_EQ(dialogs.broughtToFront, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExecuteSql,
                         ::testing::Values(ExecuteCase{true, true, true, false},
                                           ExecuteCase{true, false, false, true},
                                           ExecuteCase{false, true, false, false},
                                           ExecuteCase{false, false, false, false}));

TEST_F(QueryHelpers, ExecuteSqlRunsSeveralStatementsAndSkipsBlankText) {
    connect();
    executeSQL("drop table if exists t;create temp table t (v int);insert into t values (7)", "", true, true);
    EXPECT_EQ(openQuery("select v from t")->fieldAsInteger("v"), 7);
    // Blank text reaches no server: it works even with no connection at all.
    releaseDatabaseConnectionForTests();
    EXPECT_NO_THROW(executeSQL(" \t\r\n", "X", true, true));
    EXPECT_THROW(executeSQL("select 1", "", true, true), Error);
    // An empty prefix still gets its blank.
    try {
        executeSQL("select 1", "", true, true);
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(' '));
    }
}

TEST(MessageHelpers, ShowMessageOnTopBringsToFrontThenShows) {
    relogio::testing::RecordingDialogs dialogs;
    showMessageOnTop("Aviso");
    EXPECT_EQ(dialogs.broughtToFront, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Aviso");
    EXPECT_EQ(dialogs.messages[0].caption, applicationTitle());
}

TEST(MessageHelpers, AFailureToComeToTheFrontIsShownAndTheMessageStillFollows) {
    relogio::testing::RecordingDialogs dialogs;
    dialogs.failBringToFront = "sem janela";
    EXPECT_NO_THROW(showMessageOnTop("Aviso"));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("Erro na função setApplicationVisible") + QChar(13) + "sem janela");
    EXPECT_EQ(dialogs.messages[1].text, "Aviso");
}

TEST_F(QueryHelpers, ClockReadingsOfTwoThreadsNeverOverlap) {
    connect();
    std::atomic<int> failures{0};
    auto reader = [&] {
        for (int i = 0; i < 100; ++i) {
            try {
                databaseNow();
            } catch (const Error&) {
                ++failures;
            }
        }
    };
    std::thread worker(reader);
    reader();
    worker.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
