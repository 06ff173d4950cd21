// TDateTime: the day count and fraction, the round trip and the format routines.
#include "DateTime.h"

#include "RowPrinter.h"

#include <gtest/gtest.h>

using namespace relogio;

// A TDateTime counts whole days from 30 December 1899 and keeps the time of day as the fraction: 1
// January 1900 is day 2, and noon is 0.5.
TEST(DateTime, EpochAndFractionAreDaysAndTimeOfDay) {
    EXPECT_DOUBLE_EQ(fromDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_DOUBLE_EQ(fromDate(QDate(1900, 1, 1)), 2.0);
    EXPECT_DOUBLE_EQ(fromTime(QTime(12, 0)), 0.5);
    EXPECT_DOUBLE_EQ(fromTime(QTime(14, 30)), 14.5 / 24);
    EXPECT_DOUBLE_EQ(encodeDateTime(QDate(2026, 12, 16), QTime(6, 0)), 46372.25);
}

// The time is counted forward from that day's midnight, but the sign applies to the whole value.
// Day -1 plus six hours is written -1.25, not -0.75, and dateOf and timeOf read it back as 29
// December at 06:00.
TEST(DateTime, ValuesBeforeTheEpochCountTheTimeForward) {
    const TDateTime v = encodeDateTime(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_DOUBLE_EQ(v, -1.25);
    EXPECT_EQ(dateOf(v), QDate(1899, 12, 29));
    EXPECT_EQ(timeOf(v), QTime(6, 0));
}

TEST(DateTime, RoundTripsToTheMillisecondAndCarriesMidnight) {
    // UTC keeps the round trip free of the local time zone.
    const QDateTime dt(QDate(2026, 12, 16), QTime(23, 59, 59, 999), Qt::UTC);
    EXPECT_EQ(toQDateTime(fromQDateTime(dt)), dt);
    // Half a millisecond before midnight rounds into the next day, never to 24:00.
    const TDateTime almost = fromDate(QDate(2026, 12, 16)) + (MSecsPerDay - 0.4) / MSecsPerDay;
    EXPECT_EQ(dateOf(almost), QDate(2026, 12, 17));
    EXPECT_EQ(timeOf(almost), QTime(0, 0));
}

struct FormatCase {
    const char* format;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.format);
}

class DateTimeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateTimeFormat, FormatsWithTheBrazilianSettings) {
    // 45 ms is used so the zzz row shows its three-digit padding as 045.
    const TDateTime v = encodeDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(formatDateTime(QString::fromUtf8(GetParam().format), v),
              QString::fromUtf8(GetParam().expected));
}

// Here mm right after hh means minutes, and quoted text is copied as it stands. ddddd gives the
// date, t gives hours and minutes, tt adds seconds, and c gives date and time together. Day and
// month names come out in Portuguese.
INSTANTIATE_TEST_SUITE_P(Cases, DateTimeFormat,
                         ::testing::Values(FormatCase{"HH:NN", "14:07"}, FormatCase{"HH:NN:SS", "14:07:09"},
                                           FormatCase{"hh:mm", "14:07"},
                                           FormatCase{"dd/mm/yyyy", "05/03/2026"},
                                           FormatCase{"d/m/yy", "5/3/26"}, FormatCase{"ddddd", "05/03/2026"},
                                           FormatCase{"tt", "14:07:09"}, FormatCase{"t", "14:07"},
                                           FormatCase{"c", "05/03/2026 14:07:09"},
                                           FormatCase{"hh:nn:ss.zzz", "14:07:09.045"},
                                           FormatCase{"h am/pm", "2 pm"},
                                           FormatCase{"dddd, d 'de' mmmm", "quinta-feira, 5 de março"},
                                           FormatCase{"\"hora\" hh", "hora 14"}));

// Without settings, the standard form leaves out a midnight time; with settings given, their
// separators replace / and :.
TEST(DateTime, StandardFormLeavesOutMidnightAndUsesTheGivenSeparators) {
    EXPECT_EQ(dateTimeToStr(fromDate(QDate(2026, 12, 16))), "16/12/2026");
    FormatSettings other = FormatSettings::brazilian();
    other.dateSeparator = u'-';
    other.timeSeparator = u'.';
    const TDateTime v = encodeDateTime(QDate(2026, 12, 16), QTime(8, 5, 0));
    EXPECT_EQ(dateTimeToStr(v, other), "16-12-2026 08.05.00");
    EXPECT_EQ(timeToStr(v, other), "08.05.00");
}
