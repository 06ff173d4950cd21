// The number texts: splitting, whole numbers, the general and fixed-point forms, currency.
#include "KeloNumberText.h"

#include "QStringPrinter.h"
#include "TestText.h"

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

using namespace kelo;

namespace kelo {
// Declared in kelo so gtest finds it by argument-dependent lookup for Currency; scaled counts
// ten-thousandths, so 12345000 prints as "12345000e-4", which is 1234.5.
void PrintTo(Currency value, std::ostream* os) {
    *os << value.scaled << "e-4";
}
} // namespace kelo

namespace {
using relogio::testing::u;
// Passed as the decimal separator to every function under test; none of them assumes one.
constexpr QChar Comma = u',';
// As a Currency, Max64 is 922337203685477.5807, the largest amount the rows below can read or
// write.
constexpr qint64 Max64 = std::numeric_limits<qint64>::max();
constexpr qint64 Min64 = std::numeric_limits<qint64>::min();
} // namespace

// ---- splitting a number text ----------------------------------------------------------------------

TEST(KeloNumberText, SplitsANumberIntoItsParts) {
    struct Row {
        const char* text;
        const char* sign;
        const char* integral;
        bool hasSeparator;
        const char* fraction;
        const char* exponent;
    };
    // Blanks around the number are trimmed, and the sign and the exponent's sign are kept as
    // written. An empty integral part (",5") or fraction ("5,") is allowed, with hasSeparator
    // telling "5," from "5", and the exponent may use 'E'.
    const Row rows[] = {
        {" -12,5e+3 ", "-", "12", true, "5", "+3"},
        {"+7", "+", "7", false, "", ""},
        {",5", "", "", true, "5", ""},
        {"5,", "", "5", true, "", ""},
        {"1E-9", "", "1", false, "", "-9"},
    };
    for (const Row& row : rows) {
        const QString text = u(row.text);
        // The parts are compared through toString, and a missing result stops the test at that
        // row.
        const std::optional<NumberParts> parts = splitNumber(text, Comma);
        ASSERT_TRUE(parts) << row.text;
        EXPECT_EQ(parts->sign.toString(), u(row.sign)) << row.text;
        EXPECT_EQ(parts->integral.toString(), u(row.integral)) << row.text;
        EXPECT_EQ(parts->hasSeparator, row.hasSeparator) << row.text;
        EXPECT_EQ(parts->fraction.toString(), u(row.fraction)) << row.text;
        EXPECT_EQ(parts->exponent.toString(), u(row.exponent)) << row.text;
    }
}

TEST(KeloNumberText, RefusesWhatIsNoNumber) {
    // A thousands separator, a second decimal separator, no digits, an exponent without digits, a blank
    // inside, another script's digit, and the other locale's separator.
    for (const char* text : {"1.234,50", "1,2,3", "", ",", "+", "e5", "1e", "1e+", "1 2", "١", "1.5"})
        EXPECT_FALSE(splitNumber(u(text), Comma)) << text;
    // The same "1.5" refused above is taken once '.' is the separator, so the separator is a
    // parameter, not a fixed locale.
    EXPECT_TRUE(splitNumber(u("1.5"), u'.'));
}

// ---- whole numbers --------------------------------------------------------------------------------

TEST(KeloNumberText, ReadsWholeNumbersWithinTheirTypesRange) {
    struct Row {
        const char* text;
        std::optional<qint32> as32;
        std::optional<qint64> as64;
    };
    // Leading blanks are allowed but trailing ones are not; "2147483648" fits 64 bits only, and
    // one past the 64-bit maximum fails both types.
    const Row rows[] = {
        {"42", 42, 42},
        {"  -17", -17, -17},
        {"+5", 5, 5},
        {"007", 7, 7},
        {"12 ", std::nullopt, std::nullopt}, // nothing may follow the digits
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"٣", std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647LL},
        {"2147483648", std::nullopt, 2147483648LL},
        {"-2147483648", std::numeric_limits<qint32>::min(), -2147483648LL},
        {"9223372036854775807", std::nullopt, Max64},
        {"-9223372036854775808", std::nullopt, Min64},
        {"9223372036854775808", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // The template argument sets the range, so a value out of range gives nullopt instead of
        // wrapping.
        EXPECT_EQ(readWholeNumber<qint32>(u(row.text)), row.as32) << row.text;
        EXPECT_EQ(readWholeNumber<qint64>(u(row.text)), row.as64) << row.text;
    }
}

// ---- the general and fixed-point forms ------------------------------------------------------------

TEST(KeloNumberText, WritesTheGeneralNumberForm) {
    struct Row {
        double value;
        const char* text;
    };
    // The general form keeps 15 significant digits (1/3 gives fifteen threes) and switches to E
    // notation from 1e15 up and below 1e-5, with no '+' and no padded exponent; -0 prints as "0",
    // and NaN and the infinities print in capitals.
    const Row rows[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1,5"},
        {-2.25, "-2,25"},
        {100, "100"},
        {0.1, "0,1"},
        {1.0 / 3, "0,333333333333333"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {123456789012345678.0, "1,23456789012346E17"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1,5E-7"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(floatToStr(row.value, Comma), u(row.text)) << row.text;
}

TEST(KeloNumberText, WritesTheFixedPointForm) {
    struct Row {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding 0.996 to two places carries into the integer part, a negative value rounded to zero
    // loses its sign, and 1.005 rounds down because the double nearest to it is just below it.
    const Row rows[] = {
        {1234.5, 2, "1234,50"},                      // no thousands separator
        {-1.5, 1, "-1,5"},      {-0.001, 2, "0,00"}, // a zero keeps no minus sign
        {-0.0, 3, "0,000"},     {1.005, 2, "1,00"},  // the double below 1.005, not a tie
        {0.996, 2, "1,00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fixedToStr(row.value, row.decimals, Comma), u(row.text)) << row.text;
}

// ---- currency -------------------------------------------------------------------------------------

TEST(KeloNumberText, WritesTheGeneralCurrencyForm) {
    struct Row {
        qint64 scaled;
        const char* text;
    };
    // Trailing zeros of the four-place fraction are dropped (12345000 gives "1234,5"), and a whole
    // amount gets no comma.
    const Row rows[] = {
        {0, "0"},
        {10000, "1"},
        {12345000, "1234,5"},
        {-1, "-0,0001"},
        {Max64, "922337203685477,5807"},
        {Min64, "-922337203685477,5808"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(currencyToStr(Currency::fromScaled(row.scaled), Comma), u(row.text)) << row.text;
}

TEST(KeloNumberText, ReadsCurrencyExactlyRoundingHalvesAwayFromZero) {
    struct Row {
        const char* text;
        std::optional<qint64> scaled;
    };
    // The text is read exactly, with the exponent applied before rounding to four places, so
    // "5E-5" is 0,00005 and rounds away from zero to 1, and "1,23456" becomes 12346. Amounts past
    // the qint64 range are refused, not clamped.
    const Row rows[] = {
        {"1234,5", 12345000},
        {"  -0,00005 ", -1},
        {"0,00005", 1},
        {"0,00004", 0},
        {"1,23456", 12346},
        {"1,5E2", 1500000},
        {"15e-1", 15000},
        {"+3", 30000},
        {"5E-5", 1},
        {"1E-9", 0},
        // Past the 15 significant digits a double holds, read exactly.
        {"922337203685477,5807", Max64},
        {"-922337203685477,5808", Min64},
        {"922337203685477,5808", std::nullopt},
        {"922337203685478", std::nullopt},
        {"1E300", std::nullopt},
        {"1.234,50", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<Currency> read = readCurrency(u(row.text), Comma);
        // A row with no scaled value expects the read to fail.
        if (row.scaled)
            EXPECT_EQ(read, Currency::fromScaled(*row.scaled)) << row.text;
        else
            EXPECT_FALSE(read) << row.text;
    }
}

TEST(KeloNumberText, CurrencyFromADoubleIsTheNearestOrZero) {
    struct Row {
        double value;
        qint64 scaled;
    };
    // Halves round away from zero as in the text reads; 1e15 lies past the largest amount (about
    // 9.22e14), and, like NaN and the infinities, it gives zero instead of a failure.
    const Row rows[] = {
        {1234.5, 12345000},
        {-1.23456, -12346},
        {0.00005, 1},
        {-0.00005, -1},
        {1e15, 0}, // beyond the range
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Currency::fromDouble(row.value), Currency::fromScaled(row.scaled)) << row.value;
    EXPECT_DOUBLE_EQ(Currency::fromScaled(-12346).toDouble(), -1.2346);
}
