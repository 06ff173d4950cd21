// PostgreSQL's timestamp texts read as the wall clock they show.
#include "TimestampText.h"
#include "Error.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::services;

namespace {

// A PostgreSQL timestamp text and the date and time expected from it; any offset in the text is
// not applied.
struct TimestampCase {
    const char* text;
    QDate date;
    QTime time;
};

void PrintTo(const TimestampCase& c, std::ostream* os) {
    *os << c.text;
}

class TimestampText : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampText, IsReadAsTheWallClockItShows) {
    // dateOf and timeOf split the parsed TDateTime back into a calendar date and a time of day for
    // comparison.
    const TDateTime value = parseTimestampText(GetParam().text);
    EXPECT_EQ(dateOf(value), GetParam().date) << GetParam().text;
    EXPECT_EQ(timeOf(value), GetParam().time) << GetParam().text;
}

// The offset is dropped, not applied: "08:42:13.28476-03" stays 08:42:13. Fractions are cut to
// milliseconds, never rounded: .446177 gives 446 and .9999 gives 999, which stays inside the same
// second. A date alone gives midnight.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampText,
    ::testing::Values(
        TimestampCase{"2026-12-16 08:42:05.446177+00", QDate(2026, 12, 16), QTime(8, 42, 5, 446)},
        TimestampCase{"2026-12-16 08:42:13.28476-03", QDate(2026, 12, 16), QTime(8, 42, 13, 284)},
        TimestampCase{"2026-12-16 23:59:59.9999+05:45", QDate(2026, 12, 16), QTime(23, 59, 59, 999)},
        TimestampCase{"2026-12-16 08:42:05+09:30", QDate(2026, 12, 16), QTime(8, 42, 5)},
        TimestampCase{"2026-02-28", QDate(2026, 2, 28), QTime(0, 0)},
        // A fraction's digits are tenths, hundredths, …: ".5" is half a second.
        TimestampCase{"2026-12-16 08:42:05.5-03", QDate(2026, 12, 16), QTime(8, 42, 5, 500)},
        TimestampCase{"2026-12-16 08:42:05.05-03", QDate(2026, 12, 16), QTime(8, 42, 5, 50)},
        // The end of a day is the next day's midnight.
        TimestampCase{"2026-12-31 24:00:00", QDate(2027, 1, 1), QTime(0, 0)},
        TimestampCase{"1899-12-29 06:00:00", QDate(1899, 12, 29), QTime(6, 0)}));

// Each of these must throw Error: an infinite value, empty text, month 13, hour 25, any time past
// 24:00:00, and a date marked BC.
TEST(TimestampTextErrors, RefusesWhatIsNoWallClock) {
    for (const char* text : {"infinity", "", "2026-13-01 00:00:00", "2026-12-16 25:00:00",
                             "2026-12-16 24:00:01", "0044-03-15 BC"})
        EXPECT_THROW(parseTimestampText(text), Error) << text;
}

} // namespace
