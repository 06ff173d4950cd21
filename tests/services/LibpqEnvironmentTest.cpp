// libpq's PG* variables reach no connection, in whatever letter case the environment holds them: on
// Windows getenv ignores case, so a variable set as pgtz is libpq's PGTZ. Built in the Windows tree too,
// where it runs under Wine against the same test cluster.
#include "Database.h"
#include "ErrorOf.h"
#include "TestDatabase.h"

using namespace relogio;
using namespace relogio::services;

namespace {

struct VariableCase {
    const char* name;
    friend void PrintTo(const VariableCase& c, std::ostream* out) { *out << c.name; }
};

class LibpqEnvironment : public relogio::testing::DatabaseTest,
                         public ::testing::WithParamInterface<VariableCase> {};

TEST_P(LibpqEnvironment, ASessionClockVariableDoesNotMoveTheDatabaseClock) {
    const char* name = GetParam().name;
    qputenv(name, "Asia/Tokyo");
    DatabaseConnection c(clusterSettings());
    ResultSet shown;
    const std::optional<QString> error = relogio::testing::errorOf([&] {
        c.connect();
        shown =
            c.execute("select current_setting('TimeZone'), source from pg_settings where name = 'TimeZone'");
    });
    const QByteArray left = qgetenv(name);
    qunsetenv(name);

    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_NE(shown.rows.at(0).at(0), "Asia/Tokyo");
    EXPECT_NE(shown.rows.at(0).at(1), "client");
    // The process's own environment is as it was.
    EXPECT_EQ(left, "Asia/Tokyo");
}

INSTANTIATE_TEST_SUITE_P(LetterCases, LibpqEnvironment,
                         ::testing::Values(VariableCase{"PGTZ"}, VariableCase{"pgtz"}, VariableCase{"Pgtz"},
                                           VariableCase{"pGtZ"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
