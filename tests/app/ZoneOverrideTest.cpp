// Which settings of the database's time zone a line of postgresql.conf can change, and the words for them.
#include "ZoneOverride.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

namespace relogio::app {
namespace {

struct OverrideCase {
    const char* name;
    const char* source;
    const char* sourceFile;
    const char* says; ///< part of the words; empty: postgresql.conf decides
};

void PrintTo(const OverrideCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.source, c.sourceFile);
}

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

struct ContractionCase {
    const char* preposition;
    const char* place;
    const char* reads;
};

void PrintTo(const ContractionCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.preposition, c.place);
}

class Contraction : public ::testing::TestWithParam<ContractionCase> {};

// The places where the zone is set, after "definido em" and "vem de", as Portuguese writes them.
TEST_P(Contraction, JoinsThePrepositionWithTheArticle) {
    const ContractionCase& c = GetParam();
    EXPECT_EQ(contracted(QString::fromUtf8(c.preposition), QString::fromUtf8(c.place)),
              QString::fromUtf8(c.reads));
}

INSTANTIATE_TEST_SUITE_P(
    Places, Contraction,
    ::testing::Values(ContractionCase{"em", "o arquivo \"x\", linha 3", "no arquivo \"x\", linha 3"},
                      ContractionCase{"de", "o arquivo \"x\", linha 3", "do arquivo \"x\", linha 3"},
                      ContractionCase{"em", "a linha de comando do serviço",
                                      "na linha de comando do serviço"},
                      ContractionCase{"de", "a conexão deste programa", "da conexão deste programa"},
                      ContractionCase{"em", "uma definição do usuário", "em uma definição do usuário"},
                      ContractionCase{"de", "ALTER SYSTEM, no arquivo", "de ALTER SYSTEM, no arquivo"}),
    [](const auto& info) { return std::string(info.param.preposition) + std::to_string(info.index); });

} // namespace
} // namespace relogio::app
