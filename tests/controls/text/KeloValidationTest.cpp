// The validators: CPF/CNPJ, NF-e keys, dates, times, periods and amounts.
#include "KeloValidation.h"

#include "Error.h"
#include "KeloText.h"
#include "RowPrinter.h"
#include "TestText.h"

#include <gtest/gtest.h>

using namespace kelo;
using relogio::FormatSettings;

namespace {
using relogio::testing::u;
} // namespace

// ---- CPF and CNPJ ---------------------------------------------------------------------------------

struct CpfCnpjCase {
    const char* text;
    bool valid;
};

void PrintTo(const CpfCnpjCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

class ValidarCpfCnpjTest : public ::testing::TestWithParam<CpfCnpjCase> {};

TEST_P(ValidarCpfCnpjTest, ChecksTheTwoDigits) {
    EXPECT_EQ(ValidarCpfCnpj(u(GetParam().text)), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidarCpfCnpjTest,
                         ::testing::Values(
                             // CPF: a real-looking number, its first and its second check digit wrong
                             CpfCnpjCase{"529.982.247-25", true}, CpfCnpjCase{"529.982.247-35", false},
                             CpfCnpjCase{"529.982.247-26", false}, CpfCnpjCase{"52998224725", true},
                             CpfCnpjCase{"529 982 247 25", true}, CpfCnpjCase{"111 111 111 11", true},
                             // remainders 0 and 1 both give the digit 0
                             CpfCnpjCase{"000.000.001-91", true}, CpfCnpjCase{"123.456.789-09", true},
                             // equal digits are not refused for that alone
                             CpfCnpjCase{"111.111.111-11", true}, CpfCnpjCase{"00000000000", true},
                             CpfCnpjCase{"111.111.111-12", false},
                             // CNPJ
                             CpfCnpjCase{"11.222.333/0001-81", true},
                             CpfCnpjCase{"11.222.333/0001-80", false},
                             CpfCnpjCase{"11.222.333/0001-91", false},
                             CpfCnpjCase{"00.000.000/0000-00", true}, CpfCnpjCase{"11222333000181", true},
                             // any other count of digits
                             CpfCnpjCase{"", false}, CpfCnpjCase{"123", false}, CpfCnpjCase{"abc", false},
                             CpfCnpjCase{"000000000000", false},
                             CpfCnpjCase{"0000000000000", false}, // 12 and 13 zeros
                             CpfCnpjCase{"5299822472511", false}, CpfCnpjCase{"112223330001811", false}));

// Alphanumeric CNPJs: each of the first twelve positions weighs its ASCII code minus 48.
INSTANTIATE_TEST_SUITE_P(
    Alphanumeric, ValidarCpfCnpjTest,
    ::testing::Values(
        // the published worked example, bare, laid out and in lower case
        CpfCnpjCase{"12.ABC.345/01DE-35", true}, CpfCnpjCase{"12ABC34501DE35", true},
        CpfCnpjCase{"12.abc.345/01de-35", true},
        // each check digit wrong by one
        CpfCnpjCase{"12.ABC.345/01DE-25", false}, CpfCnpjCase{"12.ABC.345/01DE-45", false},
        CpfCnpjCase{"12.ABC.345/01DE-34", false}, CpfCnpjCase{"12.ABC.345/01DE-36", false},
        CpfCnpjCase{"A1B2C3D4E5F668", true}, CpfCnpjCase{"A1B2C3D4E5F658", false},
        CpfCnpjCase{"A1B2C3D4E5F669", false}, CpfCnpjCase{"WWWWWWWWWWWW45", true},
        CpfCnpjCase{"WWWWWWWWWWWW55", false}, CpfCnpjCase{"WWWWWWWWWWWW44", false},
        CpfCnpjCase{"00000000000A04", true},
        // a letter in a check-digit position, however the sum would come out
        CpfCnpjCase{"12ABC34501DE3A", false}, CpfCnpjCase{"12ABC34501DEA5", false},
        CpfCnpjCase{"12ABC34501DEF5", false},
        // a CPF stays numeric: a letter makes 11 characters no number at all
        CpfCnpjCase{"A29.982.247-25", false}, CpfCnpjCase{"5299822472A", false},
        // only plain letters count; others are dropped as separators, leaving 13 characters
        CpfCnpjCase{"12ABC34501DÉ35", false}));

// ---- NF-e key -------------------------------------------------------------------------------------

struct DigitCase {
    QString text;
    const char* digit;
};

void PrintTo(const DigitCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

class DigitoChaveNFeTest : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitoChaveNFeTest, Modulus11WithWeightsTwoToNine) {
    EXPECT_EQ(DigitoChaveNFe(GetParam().text), u(GetParam().digit));
}

INSTANTIATE_TEST_SUITE_P(Cases, DigitoChaveNFeTest,
                         ::testing::Values(DigitCase{"1", "9"}, DigitCase{"12", "4"}, DigitCase{"19", "1"},
                                           DigitCase{"6", "0"}, // remainder 1
                                           DigitCase{"", "0"},  // remainder 0
                                           DigitCase{QString(43, u'0'), "0"},
                                           DigitCase{QString(43, u'9'), "7"},
                                           // the ninth digit from the right weighs 2 again
                                           DigitCase{"100000000", "9"}, DigitCase{"10000000", "2"},
                                           // a letter weighs its ASCII code minus 48: B is 18
                                           DigitCase{"B", "8"}, DigitCase{"A", "0"}, DigitCase{"1B", "5"}));

TEST(DigitoChaveNFe, ANonDigitRaisesTheConversionError) {
    // Only capitals are letters of a key: the fields turn what is typed and pasted into capitals.
    for (const char* text : {"12a4", " 1", "1.", "\xd9\xa3", "\xc3\x89"}) {
        EXPECT_THROW(DigitoChaveNFe(u(text)), relogio::Error) << text;
    }
}

namespace {
// The worked key of the invoice authorities' manual: weighted sum 644, remainder 6, check digit 5.
const QString Key = QStringLiteral("52060433009911002506550120000007800267301615");
const QString KeyData = Key.left(43);
} // namespace

TEST(ValidarChaveNFe, FortyFourDigitsEndingInTheirCheckDigit) {
    ASSERT_EQ(Key.size(), 44);
    EXPECT_EQ(DigitoChaveNFe(KeyData), u("5"));
    const QString& key = Key;
    EXPECT_TRUE(ValidarChaveNFe(key));

    for (char16_t last = u'0'; last <= u'9'; ++last) {
        QString wrong = key;
        wrong[43] = QChar(last);
        EXPECT_EQ(ValidarChaveNFe(wrong), last == u'5') << char(last);
    }
    // A changed data digit changes the check digit too.
    QString changed = key;
    changed[10] = u'1';
    EXPECT_FALSE(ValidarChaveNFe(changed));

    EXPECT_FALSE(ValidarChaveNFe(key.left(43)));
    EXPECT_FALSE(ValidarChaveNFe(key + u'0'));
    EXPECT_FALSE(ValidarChaveNFe(QString()));
}

TEST(ValidarChaveNFe, ALetterInTheKeyIsARefusalNotAnError) {
    QString key = Key;
    key[5] = u'a';
    EXPECT_NO_THROW(EXPECT_FALSE(ValidarChaveNFe(key)));
}

namespace {
// The same key issued by an emitter with the alphanumeric CNPJ 12.ABC.345/01DE-35 in its 7th to 20th
// characters: weighted sum 889, remainder 9, check digit 2.
const QString AlphaKey = QStringLiteral("52060412ABC34501DE35550120000007800267301612");
} // namespace

TEST(ValidarChaveNFe, AnEmittersAlphanumericCnpjCountsByTheSameValues) {
    ASSERT_EQ(AlphaKey.size(), 44);
    EXPECT_TRUE(ValidarCpfCnpj(AlphaKey.mid(6, 14)));
    EXPECT_EQ(DigitoChaveNFe(AlphaKey.left(43)), u("2"));
    EXPECT_TRUE(ValidarChaveNFe(AlphaKey));
    EXPECT_TRUE(ValidarChaveNFe(AlphaKey.toLower())); // taken as capitals

    struct Changed {
        qsizetype index;
        char16_t to;
    };
    const Changed refused[] = {
        {8, u'D'},  // one letter changed: the check digit no longer fits
        {8, u'3'},  // a letter turned into a digit
        {43, u'3'}, // the check digit wrong by one
        {43, u'A'}, // a letter as the check digit
        {5, u'A'},  // a letter before the CNPJ
        {18, u'A'}, // a letter in the CNPJ's own check digits
        {20, u'A'}, // a letter after the CNPJ
    };
    for (const Changed& c : refused) {
        QString key = AlphaKey;
        key[c.index] = QChar(c.to);
        EXPECT_NO_THROW(EXPECT_FALSE(ValidarChaveNFe(key)) << key.toStdString());
    }
}

// ---- dates, times and periods under the Brazilian settings --------------------------------------------

struct DateCase {
    const char* text;
    int year, month, day; // year 0: refused
    int hour = 0, minute = 0, second = 0;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

namespace {
const FormatSettings Brazilian = FormatSettings::brazilian();

std::optional<relogio::TDateTime> expected(const DateCase& c) {
    if (c.year == 0)
        return std::nullopt;
    return relogio::encodeDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
}
} // namespace

class ValidarDataTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidarDataTest, ReadsTheShortDateForm) {
    EXPECT_EQ(ValidarData(u(GetParam().text), Brazilian), expected(GetParam()));
    EXPECT_EQ(ValidarData(u(GetParam().text)), GetParam().year != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidarDataTest,
    ::testing::Values(DateCase{"25/12/2018", 2018, 12, 25}, DateCase{"5/1/2018", 2018, 1, 5},
                      DateCase{"  29/02/2020 ", 2020, 2, 29}, DateCase{"01/01/0001", 1, 1, 1},
                      DateCase{"31/02/2018", 0, 0, 0}, DateCase{"29/02/2019", 0, 0, 0},
                      DateCase{"00/12/2018", 0, 0, 0}, DateCase{"32/12/2018", 0, 0, 0},
                      DateCase{"25/13/2018", 0, 0, 0}, DateCase{"25/00/2018", 0, 0, 0},
                      DateCase{"01/01/0000", 0, 0, 0}, DateCase{"25/12/18", 0, 0, 0},
                      DateCase{"25/12", 0, 0, 0}, DateCase{"25/12/2018/1", 0, 0, 0},
                      DateCase{"25-12-2018", 0, 0, 0}, DateCase{"25/12/ 2018", 0, 0, 0},
                      DateCase{"  /  /    ", 0, 0, 0}, DateCase{"", 0, 0, 0}, DateCase{"+5/12/2018", 0, 0, 0},
                      DateCase{"025/12/2018", 0, 0, 0}, DateCase{"25/12/2018 14:30", 0, 0, 0}));

class ValidarHoraTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidarHoraTest, ReadsHoursMinutesAndSeconds) {
    EXPECT_EQ(ValidarHora(u(GetParam().text), Brazilian), expected(GetParam()));
}

// A time has no day: the date fields of the rows that pass are the epoch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidarHoraTest,
    ::testing::Values(DateCase{"14:30", 1899, 12, 30, 14, 30}, DateCase{"14:30:15", 1899, 12, 30, 14, 30, 15},
                      DateCase{"9:05", 1899, 12, 30, 9, 5}, DateCase{" 00:00:00 ", 1899, 12, 30},
                      DateCase{"23:59:59", 1899, 12, 30, 23, 59, 59}, DateCase{"24:00", 0, 0, 0},
                      DateCase{"14:60", 0, 0, 0}, DateCase{"14:30:60", 0, 0, 0}, DateCase{"14", 0, 0, 0},
                      DateCase{"14:30:00:00", 0, 0, 0}, DateCase{"14.30", 0, 0, 0},
                      DateCase{"__:__", 0, 0, 0}, DateCase{"14:", 0, 0, 0}, DateCase{"-1:30", 0, 0, 0},
                      DateCase{"2 PM", 0, 0, 0}));

TEST(ValidarHora, AValueIsAFractionOfADay) {
    EXPECT_DOUBLE_EQ(*ValidarHora(u("14:30:00"), Brazilian), 14.5 / 24);
}

class ValidarDataHoraTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidarDataHoraTest, ReadsADateAndAnOptionalTime) {
    EXPECT_EQ(ValidarDataHora(u(GetParam().text), Brazilian), expected(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidarDataHoraTest,
                         ::testing::Values(DateCase{"25/12/2018 14:30", 2018, 12, 25, 14, 30},
                                           DateCase{"25/12/2018 14:30:15", 2018, 12, 25, 14, 30, 15},
                                           DateCase{"25/12/2018", 2018, 12, 25},
                                           DateCase{" 25/12/2018   14:30 ", 2018, 12, 25, 14, 30},
                                           DateCase{"25/12/2018\t14:30", 2018, 12, 25, 14, 30},
                                           DateCase{"25/12/2018 25:00", 0, 0, 0},
                                           DateCase{"31/02/2018 14:30", 0, 0, 0}, DateCase{"14:30", 0, 0, 0},
                                           DateCase{"25/12/2018 14:30 x", 0, 0, 0},
                                           DateCase{"25/12/201814:30", 0, 0, 0}));

class ValidarCompetenciaTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidarCompetenciaTest, IsADateOnTheFirstOfTheMonth) {
    const QString text = u(GetParam().text);
    EXPECT_EQ(ValidarCompetencia(text, Brazilian), expected(GetParam()));
    // An accepted period is laid out as the same period.
    if (GetParam().year != 0) {
        EXPECT_EQ(ValidarCompetencia(FormatarCompetencia(text), Brazilian), expected(GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidarCompetenciaTest,
                         ::testing::Values(DateCase{"12/2018", 2018, 12, 1}, DateCase{"01/2018", 2018, 1, 1},
                                           DateCase{" 12/2018 ", 2018, 12, 1},
                                           DateCase{"1/2018", 0, 0, 0}, // laid out it would read 12/018
                                           DateCase{"13/2018", 0, 0, 0}, DateCase{"00/2018", 0, 0, 0},
                                           DateCase{"012018", 0, 0, 0}, DateCase{"12/18", 0, 0, 0},
                                           DateCase{"", 0, 0, 0}));

TEST(DateTests, FollowTheOrderAndSeparatorsOfTheSettings) {
    FormatSettings iso = Brazilian;
    iso.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    iso.dateSeparator = u'-';
    iso.timeSeparator = u'.';
    EXPECT_EQ(ValidarData(u("2018-12-25"), iso), relogio::fromDate(QDate(2018, 12, 25)));
    EXPECT_FALSE(ValidarData(u("25/12/2018"), iso));
    EXPECT_EQ(ValidarDataHora(u("2018-12-25 14.30"), iso),
              relogio::encodeDateTime(QDate(2018, 12, 25), QTime(14, 30)));
    EXPECT_FALSE(ValidarHora(u("14:30"), iso));

    FormatSettings us = Brazilian;
    us.shortDateFormat = QStringLiteral("m/d/yyyy");
    EXPECT_EQ(ValidarData(u("12/25/2018"), us), relogio::fromDate(QDate(2018, 12, 25)));
    EXPECT_FALSE(ValidarData(u("25/12/2018"), us));
}

TEST(DateTests, TheOneArgumentFormsUseTheProcessSettings) {
    FormatSettings iso = Brazilian;
    iso.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    iso.dateSeparator = u'-';
    relogio::setFormatSettings(iso);
    const bool isoAccepted = ValidarData(u("2018-12-25"));
    const bool brazilianAccepted = ValidarData(u("25/12/2018"));
    relogio::setFormatSettings(Brazilian);
    EXPECT_TRUE(isoAccepted);
    EXPECT_FALSE(brazilianAccepted);
}

// ---- numbers ----------------------------------------------------------------------------------------

struct NumberCase {
    const char* text;
    bool valid;
    double value = 0;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

class ValidarValorTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ValidarValorTest, ReadsTheDecimalComma) {
    const auto value = ValidarValor(u(GetParam().text), Brazilian);
    ASSERT_EQ(value.has_value(), GetParam().valid);
    if (value) {
        EXPECT_DOUBLE_EQ(*value, GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidarValorTest,
    ::testing::Values(NumberCase{"1234,56", true, 1234.56}, NumberCase{"1234", true, 1234},
                      NumberCase{"-0,5", true, -0.5}, NumberCase{"+7", true, 7}, NumberCase{",5", true, 0.5},
                      NumberCase{"5,", true, 5}, NumberCase{" 12,5 ", true, 12.5},
                      NumberCase{"1,5E20", true, 1.5e20}, NumberCase{"1E-20", true, 1e-20},
                      NumberCase{"1234.56", false}, NumberCase{"1.234,56", false}, NumberCase{"1,2,3", false},
                      NumberCase{"", false}, NumberCase{",", false}, NumberCase{"-", false},
                      NumberCase{"abc", false}, NumberCase{"12a", false}, NumberCase{"1 000", false},
                      NumberCase{"1E", false}, NumberCase{"1E999", false}, NumberCase{"inf", false},
                      NumberCase{"nan", false}, NumberCase{"0x10", false}));

TEST(ValidarValor, FollowsTheDecimalSeparatorOfTheSettings) {
    FormatSettings point = Brazilian;
    point.decimalSeparator = u'.';
    point.thousandSeparator = u',';
    EXPECT_EQ(ValidarValor(u("1234.56"), point), 1234.56);
    EXPECT_FALSE(ValidarValor(u("1234,56"), point));
}
