// Which settings of the database's time zone a line of postgresql.conf can change.
#include "AlignmentWorker.h"

#include <gtest/gtest.h>

namespace relogio::app {
namespace {

struct OverrideCase {
    const char* name;
    const char* source;
    const char* sourceFile;
    const char* says; ///< part of the words; empty: postgresql.conf decides
};

class TimezoneOverride : public ::testing::TestWithParam<OverrideCase> {};

// The administrator reads where the zone is set in words of his own, and what to change there.
TEST_P(TimezoneOverride, IsWhatWinsOverPostgresqlConf) {
    const OverrideCase& c = GetParam();
    const QString words = timezoneOverride(QString::fromUtf8(c.source), QString::fromUtf8(c.sourceFile), 12);
    if (*c.says == '\0')
        EXPECT_TRUE(words.isEmpty()) << words.toStdString();
    else
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.says))) << words.toStdString();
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
                     "ALTER SYSTEM RESET timezone"},
        OverrideCase{"IncludedFile", "configuration file", "/srv/PostgreSQL/data/extra.conf",
                     "\"/srv/PostgreSQL/data/extra.conf\", linha 12"},
        OverrideCase{"Database", "database", "", "ALTER DATABASE <banco> RESET timezone"},
        OverrideCase{"Role", "user", "", "ALTER ROLE <usuário> RESET timezone"},
        OverrideCase{"DatabaseAndRole", "database user", "", "IN DATABASE <banco> RESET timezone"},
        OverrideCase{"CommandLine", "command line", "", "-c timezone"},
        OverrideCase{"Client", "client", "", "conexão deste programa"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace relogio::app
