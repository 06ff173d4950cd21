// Pipelines on the test cluster: every kind of step, failures, one round trip.
#include "Database.h"
#include "Error.h"
#include "ErrorOf.h"
#include "LatencyProxy.h"
#include "LoopbackPort.h"
#include "TestDatabase.h"

#include <chrono>
#include <functional>
#include <optional>

using namespace relogio;
using namespace relogio::services;
using Kind = PipelineStep::Kind;

namespace {

class Pipeline : public relogio::testing::DatabaseTest {
protected:
    // Settings for the "control" database at any port, so a test can reach the cluster directly or
    // through a proxy. The client charset defaults to WIN1252, so text must survive conversion
    // between that encoding and the server's.
    ConnectionSettings settingsFor(int toPort, const QString& charset = QStringLiteral("WIN1252")) {
        ConnectionSettings s = clusterSettings(QStringLiteral("control"), toPort);
        s.clientCharset = charset;
        return s;
    }

    // Thin forwarders to PipelineStep's factories, so step lists read as statement, prepare and
    // executePrepared without the class prefix.
    static PipelineStep statement(const QString& sql, std::vector<QVariant> parameters = {}) {
        return PipelineStep::statement(sql, std::move(parameters));
    }
    static PipelineStep prepare(const QString& name, const QString& sql) {
        return PipelineStep::prepare(name, sql);
    }
    static PipelineStep executePrepared(const QString& name, std::vector<QVariant> parameters) {
        return PipelineStep::executePrepared(name, std::move(parameters));
    }

    // Reads one cell as text and turns a NULL into "<null>", so a NULL never equals an empty
    // string in EXPECT_EQ. at() throws if the row or column is out of range.
    static QString cell(const ResultSet& set, int row, int column) {
        return set.rows.at(row).at(column).value_or(QStringLiteral("<null>"));
    }
};

TEST_F(Pipeline, RunsEveryKindOfStepAndGivesOneResultPerStep) {
    DatabaseConnection c(settingsFor(port));
    c.connect();
    // Six steps must give six result sets, one per step, even for steps that return no rows. The
    // first statement holds two commands separated by a semicolon, so a plain statement step may
    // carry several.
    const std::vector<ResultSet> sets = c.executePipeline({
        statement("drop table if exists t_pipe;create temp table t_pipe(bias integer, descricao varchar)"),
        prepare("ins", "insert into t_pipe(bias, descricao) values ($1, $2)"),
        executePrepared("ins", {180, QString::fromUtf8("Brasília")}),
        executePrepared("ins", {-330, QVariant()}),
        statement("insert into t_pipe values ($1, $2)", {0, "UTC"}),
        statement("select * from t_pipe order by bias desc"),
    });
    ASSERT_EQ(sets.size(), 6u);
    // Rows are ordered by bias descending (180, 0, -330), so row 0 is the Brasília insert, row 1
    // the UTC one and row 2 the one with a NULL description.
    const ResultSet& rows = sets[5];
    EXPECT_EQ(rows.columns, QStringList({"bias", "descricao"}));
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(cell(rows, 0, 0), "180");
    // Through the WIN1252 client encoding and back.
    EXPECT_EQ(cell(rows, 0, 1), QString::fromUtf8("Brasília"));
    EXPECT_EQ(cell(rows, 1, 1), "UTC");
    EXPECT_EQ(cell(rows, 2, 0), "-330");
    // The empty QVariant parameter reached the server as SQL NULL and comes back as an empty
    // optional, not as an empty string.
    EXPECT_FALSE(rows.rows[2][1].has_value());
    // An executePrepared step that inserts still yields its own ResultSet, with no rows.
    EXPECT_TRUE(sets[2].rows.empty());
    // Prepared statements are the session's and stay usable after the pipeline.
    c.execute("execute ins(60, 'x')");
    // The pipeline's three rows plus the one from the session-level execute of ins make 4.
    EXPECT_EQ(cell(c.execute("select count(*) from t_pipe"), 0, 0), "4");
}

// A caller tells a server gone from a statement refused by the failure's kind, never by its words.
TEST_F(Pipeline, FailuresSayWhetherTheStatementWasRefusedOrTheConnectionLost) {
    // Runs call and returns the kind of the Error it throws, or an empty optional if it returns
    // normally; exceptions of other types leave the test uncaught.
    const auto kindOfFailure = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return std::optional<ErrorKind>(error.kind());
        }
        return std::optional<ErrorKind>();
    };
    DatabaseConnection c(settingsFor(port));
    c.connect();
    EXPECT_EQ(kindOfFailure([&] { c.execute("select * from t_nowhere"); }), ErrorKind::StatementRefused);
    EXPECT_EQ(kindOfFailure([&] {
                  // A refused statement inside a pipeline has the same kind as one run alone, even
                  // when an earlier step succeeded.
                  c.executePipeline({statement("select 1"), statement("select 1/0")});
              }),
              ErrorKind::StatementRefused);
    EXPECT_EQ(cell(c.execute("select 2"), 0, 0), "2") << "a refused statement leaves the connection usable";
    // The server ends this very session under its statement.
    EXPECT_EQ(kindOfFailure([&] { c.execute("select pg_terminate_backend(pg_backend_pid())"); }),
              ErrorKind::ConnectionLost);
    // Nothing listens on this loopback port, so a connect that never reaches a server also counts
    // as a lost connection.
    DatabaseConnection nowhere(settingsFor(relogio::testing::freeLoopbackPort()));
    EXPECT_EQ(kindOfFailure([&] { nowhere.connect(); }), ErrorKind::ConnectionLost);
}

TEST_F(Pipeline, AFailingStepRaisesTheServersMessageAsExecuteDoesAndRunsNothingAfterIt) {
    DatabaseConnection c(settingsFor(port));
    c.connect();
    const QString bad = QStringLiteral("insert into t_nowhere values (1)");
    // The error from execute on the same statement is the reference that the pipeline's error must
    // match word for word.
    const std::optional<QString> fromExecute = relogio::testing::errorOf([&] { c.execute(bad); });
    ASSERT_TRUE(fromExecute);

    const std::optional<QString> fromPipeline = relogio::testing::errorOf([&] {
        c.executePipeline({
            statement("drop table if exists t_pipe;create temp table t_pipe(n integer)"),
            statement("insert into t_pipe values (1)"),
            statement(bad),
            statement("insert into t_pipe values (2)"),
        });
    });
    ASSERT_TRUE(fromPipeline);
    EXPECT_EQ(*fromPipeline, *fromExecute);
    EXPECT_TRUE(fromPipeline->contains("t_nowhere")) << fromPipeline->toStdString();

    // One sync: the pipeline is one implicit transaction, so nothing of it stays; the session goes on.
    EXPECT_TRUE(c.connected());
    // If the create and the first insert had committed, the temp table would still exist;
    // to_regclass giving null ("t") shows they were undone with the failure.
    EXPECT_EQ(cell(c.execute("select to_regclass('pg_temp.t_pipe') is null"), 0, 0), "t");
    // A new pipeline on the same connection succeeds, so the failed one left no unread results
    // behind.
    EXPECT_EQ(c.executePipeline({statement("select 1 + 1")}).at(0).rows.at(0).at(0), "2");
}

TEST_F(Pipeline, APrepareThatFailsStopsThePipelineAndLeavesTheConnectionUsable) {
    DatabaseConnection c(settingsFor(port));
    c.connect();
    const std::optional<QString> error = relogio::testing::errorOf([&] {
        // The failing prepare stops the pipeline, so executing "p" never reports a missing
        // statement; the error is the prepare's syntax error.
        c.executePipeline({prepare("p", "selec 1"), executePrepared("p", {})});
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("syntax error")) << error->toStdString();
    EXPECT_EQ(cell(c.execute("select 'ok'"), 0, 0), "ok");
}

TEST_F(Pipeline, NoStepsIsNoResultAndWithoutAConnectionItFailsAsExecuteDoes) {
    DatabaseConnection c(settingsFor(port));
    // Before connect, executePipeline must fail with exactly execute's message; the two optionals
    // are compared whole, so both must also fail.
    const std::optional<QString> closed =
        relogio::testing::errorOf([&] { c.executePipeline({statement("select 1")}); });
    EXPECT_EQ(closed, relogio::testing::errorOf([&] { c.execute("select 1"); }));
    c.connect();
    // An empty step list returns an empty vector instead of failing.
    EXPECT_TRUE(c.executePipeline({}).empty());
}

TEST_F(Pipeline, AllStepsCostOneRoundTrip) {
    // 40 statements through a 100 ms round trip: one by one they would cost four seconds.
    relogio::testing::LatencyProxy proxy(port, 100);
    DatabaseConnection c(settingsFor(proxy.port()));
    c.connect();
    std::vector<PipelineStep> steps{
        statement("drop table if exists t_pipe;create temp table t_pipe(n integer)"),
        prepare("ins", "insert into t_pipe values ($1)")};
    // The 40 executes insert 0 to 39, whose sum 40 × 39 / 2 = 780 the final select must return.
    for (int i = 0; i < 40; ++i)
        steps.push_back(executePrepared("ins", {i}));
    steps.push_back(statement("select sum(n) from t_pipe"));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ResultSet> sets = c.executePipeline(steps);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sets.back().rows.at(0).at(0), "780");
    // 350 ms leaves room for the one round trip plus scheduling delay, and is far below one round
    // trip for each of the 43 steps.
    EXPECT_LT(took, std::chrono::milliseconds(350));
}

} // namespace
