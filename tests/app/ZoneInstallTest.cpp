// The adjustment command's pure parts: the registry script, the zone structures and the new clock.
#include "ZoneInstall.h"

#include "Text.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

#include <QList>

namespace relogio::app {
namespace {

// chopped(1) removes only the final '\n', so the split gives exactly seven lines, each still
// ending in '\r'.
TEST(RegistryScript, SevenLinesEndingInCrLfWithTheTrailingBlank) {
    const QByteArray script = registryScript();
    ASSERT_TRUE(script.endsWith("\r\n"));
    const QList<QByteArray> lines = script.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 7);
    for (const auto& line : lines)
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    // The first line is "cd \" followed by CR.
    EXPECT_EQ(lines[0], "cd \\\r");
    // The expected text has a space between "/f" and the CR.
    EXPECT_EQ(lines[1], "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v "
                        "DynamicDaylightTimeDisabled /t REG_SZ /d \"1\" /f \r");
    EXPECT_TRUE(lines[2].endsWith("DisableAutoDaylightTimeSet /t REG_SZ /d \"1\" /f\r"));
    EXPECT_TRUE(lines[3].endsWith("W32Time\\Parameters\" /v Type /t REG_SZ /d \"NoSync\" /f\r"));
    EXPECT_TRUE(lines[4].startsWith("REG delete "));
    EXPECT_TRUE(lines[5].endsWith("\\Servers\" /v 0 /t REG_SZ /d \"0\" /f\r"));
    EXPECT_TRUE(lines[6].endsWith("\\Servers\" /t REG_SZ /d \"0\" /f\r"));
}

// Month is the second field of each date, so standard time starts in February and daylight time in
// October, with a -60 daylight bias.
TMyTZI zoneWithDaylightDates() {
    TMyTZI zone;
    zone.KeyName = QStringLiteral("E. South America Standard Time");
    zone.Std = QStringLiteral("Hora oficial de Brasília");
    zone.Dlt = QStringLiteral("Horário de verão de Brasília");
    zone.PartialTZI.Bias = 180;
    zone.PartialTZI.StdBias = 0;
    zone.PartialTZI.DltBias = -60;
    zone.PartialTZI.StdDate = {0, 2, 0, 3, 0, 0, 0, 0};
    zone.PartialTZI.DltDate = {0, 10, 0, 3, 0, 0, 0, 0};
    return zone;
}

// Both builders keep the biases and names but zero both dates; the dynamic structure also has its
// daylight-disabling flag set.
TEST(ZoneStructures, DaylightDatesAreClearedAndDynamicDaylightDisabled) {
    const auto zone = zoneWithDaylightDates();
    const auto dynamic = BuildDynamicTimeZoneInformation(zone);
    EXPECT_EQ(dynamic.bias, 180);
    EXPECT_EQ(dynamic.standardBias, 0);
    EXPECT_EQ(dynamic.daylightBias, -60);
    EXPECT_EQ(dynamic.standardDate, platform::SystemTime{});
    EXPECT_EQ(dynamic.daylightDate, platform::SystemTime{});
    EXPECT_EQ(platform::fieldText(dynamic.standardName), u"Hora oficial de Brasília");
    EXPECT_EQ(platform::fieldText(dynamic.daylightName), u"Horário de verão de Brasília");
    EXPECT_EQ(platform::fieldText(dynamic.timeZoneKeyName), u"E. South America Standard Time");
    EXPECT_TRUE(dynamic.dynamicDaylightTimeDisabled);

    // The plain structure is expected to carry the same standard name field as the dynamic one.
    const auto plain = BuildTimeZoneInformation(zone);
    EXPECT_EQ(plain.bias, 180);
    EXPECT_EQ(plain.daylightDate, platform::SystemTime{});
    EXPECT_EQ(plain.standardName, dynamic.standardName);
}

// Lengths of the three names, and whether each is expected to be kept.
struct NameCase {
    const char* name;
    int stdLength;
    int dltLength;
    int keyLength;
    bool stdKept;
    bool dltKept;
    bool keyKept;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.stdLength, c.dltLength, c.keyLength);
}

class NameLengths : public ::testing::TestWithParam<NameCase> {};

// Std and Dlt keep up to 31 characters and the key name up to 127, one slot being taken by the
// NUL; 32 or 128 characters leave that field empty.
TEST_P(NameLengths, ANameThatDoesNotFitWithItsNulBecomesEmpty) {
    const auto& c = GetParam();
    TMyTZI zone;
    zone.Std = QString(c.stdLength, u'S');
    zone.Dlt = QString(c.dltLength, u'D');
    zone.KeyName = QString(c.keyLength, u'K');
    // The other names in the case are unaffected; "DltTooLong" keeps a 10-character key name.
    const auto dynamic = BuildDynamicTimeZoneInformation(zone);
    EXPECT_EQ(QString::fromStdU16String(platform::fieldText(dynamic.standardName)),
              c.stdKept ? zone.Std : "");
    EXPECT_EQ(QString::fromStdU16String(platform::fieldText(dynamic.daylightName)),
              c.dltKept ? zone.Dlt : "");
    EXPECT_EQ(QString::fromStdU16String(platform::fieldText(dynamic.timeZoneKeyName)),
              c.keyKept ? zone.KeyName : "");
}

// Each case puts one name a single character past its limit, while AllFit puts every name exactly
// at its limit.
INSTANTIATE_TEST_SUITE_P(Lengths, NameLengths,
                         ::testing::Values(NameCase{"AllFit", 31, 31, 127, true, true, true},
                                           NameCase{"StdTooLong", 32, 31, 127, false, true, true},
                                           NameCase{"DltTooLong", 31, 32, 10, true, false, true},
                                           NameCase{"KeyTooLong", 5, 5, 128, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// typedHour and typedMinute are the local time typed in, bias is in minutes, and the clocks list
// year, month, day of week, day, h, m, s, ms.
struct ClockCase {
    const char* name;
    int typedHour, typedMinute;
    int bias;
    platform::SystemTime utcNow;
    platform::SystemTime expected;
    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class NewClock : public ::testing::TestWithParam<ClockCase> {};

// Typed time plus bias gives the UTC time of day, and seconds and milliseconds are zeroed.
TEST_P(NewClock, FromTheTypedTimeAndTheBias) {
    const auto& c = GetParam();
    // For example, 22:00 with bias 180 gives 01:00, kept on the 16th beside 01:00:20. 21:00+180 at
    // 23:59 moves to 00:00 on the 17th, day of week 4, and 23:59 with bias 0 at 00:00:30 moves
    // back to the 15th.
    EXPECT_EQ(newSystemTime(c.utcNow, fromTime(QTime(c.typedHour, c.typedMinute)), c.bias), c.expected);
}

// Wednesday 16 December 2026 (day of week 3); the fields are year, month, day of week, day, h, m, s, ms.
INSTANTIATE_TEST_SUITE_P(
    Examples, NewClock,
    ::testing::Values(
        ClockCase{"EastOfUtc", 22, 0, 180, {2026, 12, 3, 16, 1, 0, 20, 5}, {2026, 12, 3, 16, 1, 0, 0, 0}},
        ClockCase{"WestOfUtc", 1, 0, -180, {2026, 12, 3, 16, 21, 58, 0, 0}, {2026, 12, 3, 16, 22, 0, 0, 0}},
        ClockCase{"HalfHour", 23, 30, 180, {2026, 12, 3, 16, 2, 0, 0, 0}, {2026, 12, 3, 16, 2, 30, 0, 0}},
        ClockCase{"CrossingMidnightForward",
                  21,
                  0,
                  180,
                  {2026, 12, 3, 16, 23, 59, 0, 0},
                  {2026, 12, 4, 17, 0, 0, 0, 0}},
        ClockCase{"CrossingMidnightBack",
                  23,
                  59,
                  0,
                  {2026, 12, 3, 16, 0, 0, 30, 0},
                  {2026, 12, 2, 15, 23, 59, 0, 0}},
        ClockCase{
            "IntoTheNewYear", 21, 30, 180, {2026, 12, 4, 31, 23, 50, 0, 0}, {2027, 1, 5, 1, 0, 30, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace relogio::app
