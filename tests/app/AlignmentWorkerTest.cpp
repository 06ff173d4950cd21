// Whether config.ini asks the alignment to ask the server first.
#include "AlignmentWorker.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace relogio::app {
namespace {

struct PrevisaoCase {
    const char* name;
    const char* ini;
    bool previsao;
    bool reload = true;
};

void PrintTo(const PrevisaoCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.ini);
}

class Previsao : public ::testing::TestWithParam<PrevisaoCase> {};

// The literal trial, candidate by candidate with a restart each, stays one setting away, and so does the
// one restart instead of a reload.
TEST_P(Previsao, IsOnUnlessConfigIniTurnsItOff) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().ini);
    file.close();
    EXPECT_EQ(forecastConfigured(path), GetParam().previsao);
    EXPECT_EQ(reloadConfigured(path), GetParam().reload);
}

INSTANTIATE_TEST_SUITE_P(
    ConfigIni, Previsao,
    ::testing::Values(
        PrevisaoCase{"Absent", "[Comunicacao]\r\nHost=127.0.0.1\r\n", true},
        PrevisaoCase{"Off", "[Comunicacao]\r\nHost=x\r\n[Alinhamento]\r\nPrevisao=0\r\n", false},
        PrevisaoCase{"OffInOtherCase", "[alinhamento]\r\nprevisao = 0\r\n", false},
        PrevisaoCase{"On", "[Alinhamento]\r\nPrevisao=1\r\n", true},
        PrevisaoCase{"NotANumber", "[Alinhamento]\r\nPrevisao=talvez\r\n", true},
        PrevisaoCase{"RestartInsteadOfReload", "[Alinhamento]\r\nRecarregar=0\r\n", true, false},
        PrevisaoCase{"ReloadOn", "[alinhamento]\r\nrecarregar = 1\r\n", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace relogio::app
