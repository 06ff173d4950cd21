// The forecast's choice over the answers of each server version: which candidate, and whether a reload
// or a start of the server puts it in force.
#include "AlignmentForecast.h"

#include "RowPrinter.h"

#include <gtest/gtest.h>

#include <map>

using namespace relogio::app;

namespace {

// The answers a server gives: its boot value and its clock's offset under each setting it accepts. A
// setting it refuses gives nothing; one it takes but does not apply until it starts ("unknown" before
// 9.2) leaves the offset it runs on now.
class Answers : public ServerZoneAnswers {
public:
    Answers(QString boot, int runningOffset, bool takesUnknown)
        : boot_(std::move(boot)), running_(runningOffset), takesUnknown_(takesUnknown) {}
    QString bootValue() override { return boot_; }
    std::optional<int> offsetUnder(const QString& setting) override {
        asked.push_back(setting);
        if (setting.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
            return takesUnknown_ ? std::optional<int>(running_) : std::nullopt;
        if (setting == QLatin1String("GMT"))
            return 0;
        // A POSIX offset: '03:00' is three hours west of UTC.
        const bool west = !setting.startsWith(u'-');
        const QString digits = west ? setting : setting.mid(1);
        const int seconds = digits.left(2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60;
        return west ? -seconds : seconds;
    }
    std::vector<QString> asked;

private:
    QString boot_;
    int running_;
    bool takesUnknown_;
};

struct ForecastCase {
    const char* label;
    const char* server; ///< the version whose answers these are
    QString boot;
    int runningOffset; ///< seconds east of UTC the server's clock runs on now
    bool takesUnknown;
    bool skipUnknown; ///< a "pgsql-9.6" service
    bool reload;
    int machineOffset;
    std::optional<ForecastChoice> expected;
    friend void PrintTo(const ForecastCase& c, std::ostream* out) {
        relogio::testing::printRow(out, c.label, QString::fromLatin1(c.server));
    }
};

class Forecast : public ::testing::TestWithParam<ForecastCase> {};

TEST_P(Forecast, ChoosesTheFirstCandidateThatMayAgreeAndHowItIsApplied) {
    const ForecastCase& c = GetParam();
    Answers server(c.boot, c.runningOffset, c.takesUnknown);
    EXPECT_EQ(forecastCandidate(TFusoHorario::fhNenhum, c.skipUnknown, c.reload, c.machineOffset, server),
              c.expected);
}

constexpr int Brasilia = -3 * 3600;
constexpr int India = 5 * 3600 + 30 * 60;
constexpr int Nepal = 5 * 3600 + 45 * 60;

INSTANTIATE_TEST_SUITE_P(
    Servers, Forecast,
    ::testing::Values(
        // 9.0 takes its zone from its environment at start: "unknown" is its boot value, and set_config
        // of "unknown" changes nothing. Only a start tells, so the commented line may agree.
        ForecastCase{"India90", "9.0", "unknown", 0, true, false, true, India,
                     ForecastChoice{TFusoHorario::fhNenhum, ApplyBy::Restart}},
        ForecastCase{"Brasilia90", "9.0", "unknown", 0, true, false, true, Brasilia,
                     ForecastChoice{TFusoHorario::fhNenhum, ApplyBy::Restart}},
        // 9.2 on: the commented line is GMT, "unknown" is refused (skipped on a 9.6 service), a fixed
        // value is applied by a reload.
        ForecastCase{"Brasilia96", "9.6", "GMT", 0, false, true, true, Brasilia,
                     ForecastChoice{TFusoHorario::fh03, ApplyBy::Reload}},
        ForecastCase{"Brasilia15WithoutReload", "15", "GMT", 0, false, true, false, Brasilia,
                     ForecastChoice{TFusoHorario::fh03, ApplyBy::Restart}},
        ForecastCase{"Utc15", "15", "GMT", Brasilia, false, true, true, 0,
                     ForecastChoice{TFusoHorario::fhNenhum, ApplyBy::Restart}},
        ForecastCase{"Kolkata15", "15", "GMT", 0, false, true, true, -India,
                     ForecastChoice{TFusoHorario::fh0530, ApplyBy::Reload}},
        // No line of the list gives UTC+5:45.
        ForecastCase{"Nepal15", "15", "GMT", 0, false, true, true, Nepal, std::nullopt},
        // A server that cannot tell its boot value: the commented line may agree, by a start.
        ForecastCase{"Silent15", "15", "", 0, false, true, true, Brasilia,
                     ForecastChoice{TFusoHorario::fhNenhum, ApplyBy::Restart}}),
    [](const auto& info) { return std::string(info.param.label); });

// The forecast goes on from the candidate it is given (a run that resumes after a failed trial).
TEST(ForecastFrom, ALaterCandidateAsksNothingBeforeIt) {
    Answers server(QStringLiteral("GMT"), 0, false);
    EXPECT_EQ(forecastCandidate(TFusoHorario::fh04, true, true, -4 * 3600, server),
              (ForecastChoice{TFusoHorario::fh04, ApplyBy::Reload}));
    EXPECT_EQ(server.asked, std::vector<QString>{QStringLiteral("04:00")});
}

} // namespace
