// Which settings of the database's time zone a line of postgresql.conf can change.
#include "AlignmentWorker.h"

#include <gtest/gtest.h>

namespace relogio::app {
namespace {

struct OverrideCase {
    const char* name;
    const char* source;
    const char* sourceFile;
    const char* override; ///< empty: postgresql.conf decides
};

class TimezoneOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(TimezoneOverride, IsWhatWinsOverPostgresqlConf) {
    const OverrideCase& c = GetParam();
    EXPECT_EQ(timezoneOverride(QString::fromUtf8(c.source), QString::fromUtf8(c.sourceFile)),
              QString::fromUtf8(c.override));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TimezoneOverride,
    ::testing::Values(
        OverrideCase{"TheFile", "configuration file", "/srv/PostgreSQL/data/postgresql.conf", ""},
        OverrideCase{"TheFileOnWindows", "configuration file", "C:\\Kelo\\PostgreSQL\\data\\POSTGRESQL.CONF",
                     ""},
        OverrideCase{"TheFileNotShown", "configuration file", "", ""},
        OverrideCase{"BuiltIn", "default", "", ""},
        // A 9.0 server whose file leaves the zone unset takes the system's; a line of the file wins over it.
        OverrideCase{"FromTheSystem", "environment variable", "", ""}, OverrideCase{"Unknown", "", "", ""},
        OverrideCase{"AlterSystem", "configuration file", "/srv/PostgreSQL/data/postgresql.auto.conf",
                     "/srv/PostgreSQL/data/postgresql.auto.conf"},
        OverrideCase{"Database", "database", "", "database"}, OverrideCase{"Role", "user", "", "user"},
        OverrideCase{"DatabaseAndRole", "database user", "", "database user"},
        OverrideCase{"CommandLine", "command line", "", "command line"},
        OverrideCase{"Client", "client", "", "client"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace relogio::app
