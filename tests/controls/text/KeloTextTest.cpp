// The field kinds' names and ordinals, the text helpers and the formatters.
#include "KeloText.h"
#include "KeloTypes.h"

#include "RowPrinter.h"
#include "TestText.h"

#include <QMetaEnum>

#include <string_view>
#include <utility>

#include <gtest/gtest.h>

using namespace kelo;

namespace {
using relogio::testing::u;
} // namespace

// ---- field kinds --------------------------------------------------------------------------------

TEST(KeloTypes, KindsKeepTheirOrdinalsAndNamesForPropertyAccess) {
    // ASSERT rather than EXPECT stops the test when the meta-enum's key count and
    // KeloTipoEditCount disagree, so the loop below never runs against a mismatched count.
    const QMetaEnum kinds = QMetaEnum::fromType<TKeloTipoEdit>();
    ASSERT_EQ(kinds.keyCount(), KeloTipoEditCount);
    // The names are listed in ordinal order, since the loop expects names[i] to resolve to i;
    // inserting or reordering a kind in the enum fails here, which matters because properties
    // refer to the kinds by these names.
    const char* const names[] = {"tpCodigo",      "tpCpfCnpj",  "tpCep",      "tpData",
                                 "tpPlaca",       "tpString",   "tpTelefone", "tpValor",
                                 "tpCompetencia", "tpChaveNFe", "tpHora",     "tpDataHora"};
    for (int i = 0; i < KeloTipoEditCount; ++i)
        EXPECT_EQ(kinds.keyToValue(names[i]), i) << names[i];
    // Only the centre alignment is checked, at ordinal 3.
    EXPECT_EQ(QMetaEnum::fromType<TKeloEditAlign>().keyToValue("eaCenter"), 3);
}

// ---- blank test and character filters -------------------------------------------------------------

struct BlankCase {
    // This is a string_view rather than a C string, so a row built with an explicit length keeps
    // its leading NUL.
    std::string_view text; // UTF-8, NUL included
    bool blank;
};

void PrintTo(const BlankCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

class TextoVazioTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(TextoVazioTest, BlankMeansOnlyCodesUpTo32) {
    const std::string_view text = GetParam().text;
    // The explicit size carries an embedded NUL into the QString instead of ending the text there.
    EXPECT_EQ(TextoVazio(QString::fromUtf8(text.data(), qsizetype(text.size()))), GetParam().blank);
}

// Every code from 0 to 32 counts as blank, including tab, CR, LF and NUL. A mask shell such as "(
// )     - " is not blank because of its brackets and dash.
INSTANTIATE_TEST_SUITE_P(Cases, TextoVazioTest,
                         ::testing::Values(BlankCase{"", true}, BlankCase{"   ", true},
                                           BlankCase{"\t\r\n\t", true}, BlankCase{"\x1f \x01", true},
                                           BlankCase{std::string_view("\0\x1f ", 3), true},
                                           BlankCase{"0", false}, BlankCase{"(  )     - ", false},
                                           BlankCase{"  a  ", false},
                                           BlankCase{"\xc2\xa0", false})); // a no-break space is code 160

TEST(KeloText, ApenasNumerosKeepsAsciiDigitsInOrder) {
    EXPECT_EQ(ApenasNumeros(u("(11) 3333-4444")), u("1133334444"));
    // The literal is split so the following 3 is not swallowed by the hex escape, which would
    // otherwise take every hex digit that follows it.
    EXPECT_EQ(ApenasNumeros(u("a1b2\xd9\xa3"
                              "3")),
              u("123")); // an Arabic-Indic three is not a digit here
    EXPECT_EQ(ApenasNumeros(u("abc")), u(""));
}

TEST(KeloText, ApenasAlfaNumericosKeepsSpaceDigitsAndPlainLetters) {
    // The space survives while the brackets and dash go, so "(11) 3333-4444" keeps one blank
    // between the area code and the number.
    EXPECT_EQ(ApenasAlfaNumericos(u("(11) 3333-4444")), u("11 33334444"));
    // Only unaccented letters count as plain, so the ã of São is dropped along with the dash.
    EXPECT_EQ(ApenasAlfaNumericos(u("São-1")), u("So1"));
    EXPECT_EQ(ApenasAlfaNumericos(u("a\tb\xe2\x82\xac"
                                    "Z_9")),
              u("abZ9")); // tab, euro sign and underscore go
}

TEST(KeloText, DocumentCharactersKeepDigitsAndLettersInCapitals) {
    // Lower-case letters come back in capitals, while the dots, slash and dash go.
    EXPECT_EQ(documentCharacters(u("12.abc.345/01De-35")), u("12ABC34501DE35"));
    EXPECT_EQ(documentCharacters(u("529.982.247-25")), u("52998224725"));
    // É is a letter but not an ASCII one, so it is dropped like the blanks.
    EXPECT_EQ(documentCharacters(u(" É\xd9\xa3_1 ")), u("1")); // accents, other digits and blanks go
}

TEST(KeloText, SingleLineDropsTrailingLineEndsAndSpacesInnerOnes) {
    // A CR, LF or CRLF inside the text becomes one space each, so two LFs give two spaces. Line
    // ends at the end are removed outright however many there are, while one at the start still
    // turns into a space.
    const std::pair<const char*, const char*> cases[] = {
        {"ABC\r\nDEF", "ABC DEF"},
        {"ABC\nDEF\rGHI", "ABC DEF GHI"},
        {"12,5\r\n", "12,5"},
        {"A\r\n\r\n", "A"},
        {"A\n\nB", "A  B"},
        {"\r\nA", " A"},
        {"\r\n", ""},
        {"A\tB ", "A\tB "}, // only line ends are touched
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(singleLine(u(text)), u(expected)) << text;
}

// ---- the mask engine ------------------------------------------------------------------------------

struct MaskCase {
    const char* raw;
    // This is the mask text; anything after an unescaped semicolon is not laid out.
    const char* mask;
    const char* expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.raw, c.mask);
}

class FormatEditMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatEditMaskTest, LaysTheRawTextOut) {
    EXPECT_EQ(formatEditMask(u(GetParam().raw), u(GetParam().mask)), u(GetParam().expected));
}

// Raw characters fill the mask's input positions in order, whatever they are. Once they run out,
// each remaining position becomes a space while literals are still written, and any characters
// left over are appended. For example, "1234" into "00000-000": four positions take 1 to 4, the
// fifth becomes a space, the dash is copied and three spaces follow, giving "1234 -   ".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatEditMaskTest,
    ::testing::Values(MaskCase{"12345678", "00000-000;0", "12345-678"},
                      MaskCase{"1234", "00000-000;0", "1234 -   "}, // used up: spaces, literals still placed
                      MaskCase{"123456789", "00000-000;0", "12345-6789"}, // left over: kept at the end
                      MaskCase{"1ab2", "L0L0;0", "1ab2"},           // positions do not test what they take
                      MaskCase{"012018", "00\\/0000;0", "01/2018"}, // escaped literal
                      MaskCase{"12", "0\\0\\L0", "10L2"},           // escaped input characters are literals
                      MaskCase{"12", "0\\;0;0", "1;2"},             // an escaped ";" does not end the mask
                      MaskCase{"", "", ""}, MaskCase{"abc", ";0", "abc"},
                      MaskCase{"1", "0\\", "1\\"})); // a trailing backslash is itself

// ---- formatters -----------------------------------------------------------------------------------

struct FormatCase {
    const char* input;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.input);
}

// A blank input gives the empty string. Anything else, even with no digit, is laid out as
// 00000-000 from its digits alone, so an already formatted CEP comes back unchanged.
class FormatarCepTest : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatarCepTest, Formats) {
    EXPECT_EQ(FormatarCep(u(GetParam().input)), u(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatarCepTest,
    ::testing::Values(FormatCase{"12345678", "12345-678"}, FormatCase{"12345-678", "12345-678"},
                      FormatCase{"1234", "1234 -   "}, FormatCase{"123456789", "12345-6789"},
                      FormatCase{"abc", "     -   "}, // not blank, though it has no digit
                      FormatCase{"   ", ""}, FormatCase{"", ""}));

// Eleven document characters take the CPF layout and fourteen take the CNPJ layout; any other
// count, such as the six of "123.456", gives the empty string. Letters stay as CNPJ positions and
// are shown in capitals.
class FormatarCpfCnpjTest : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatarCpfCnpjTest, Formats) {
    EXPECT_EQ(FormatarCpfCnpj(u(GetParam().input)), u(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Cases, FormatarCpfCnpjTest,
                         ::testing::Values(FormatCase{"11122233344", "111.222.333-44"},
                                           FormatCase{"111.222.333-44", "111.222.333-44"},
                                           FormatCase{"11222333444455", "11.222.333/4444-55"},
                                           FormatCase{"11.222.333/4444-55", "11.222.333/4444-55"},
                                           FormatCase{"123.456", ""}, FormatCase{"", ""},
                                           FormatCase{"111222333444", ""},  // 12 digits
                                           FormatCase{"1122233344445", ""}, // 13 digits
                                           // alphanumeric CNPJ: letters are positions, shown in capitals
                                           FormatCase{"12ABC34501DE35", "12.ABC.345/01DE-35"},
                                           FormatCase{"12.abc.345/01de-35", "12.ABC.345/01DE-35"},
                                           FormatCase{"12ABC34501DE", ""})); // 12 characters

class FormatarTelefoneTest : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatarTelefoneTest, Formats) {
    EXPECT_EQ(FormatarTelefone(u(GetParam().input)), u(GetParam().expected));
}
// The layout follows the count of digits: eight or nine leave the area code blank, ten or eleven
// fill it, and beyond eleven only the first eleven are kept. A leading zero is dropped before
// counting, so "011987654321" reads as eleven digits. Numbers starting 0800, 0300 or 0900 with
// enough digits show as prefix, dash and up to ten more digits; seven digits are too short and
// fall back to the ordinary layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatarTelefoneTest,
    ::testing::Values(
        // by count of digits
        FormatCase{"33334444", "(  ) 3333-4444"}, FormatCase{"987654321", "(  )98765-4321"},
        FormatCase{"1133334444", "(11) 3333-4444"}, FormatCase{"11987654321", "(11)98765-4321"},
        FormatCase{"5511987654321", "(55)11987-6543"}, // only the first 11 digits
        FormatCase{"", "(  )     - "}, FormatCase{"123", "(12)3    - "}, FormatCase{"1234567", "(12)34567- "},
        // the leading zero
        FormatCase{"011987654321", "(11)98765-4321"}, FormatCase{"03133334444", "(31) 3333-4444"},
        FormatCase{"033334444", "(  ) 3333-4444"},
        // service numbers
        FormatCase{"08007071234", "0800-7071234"}, FormatCase{"0800707123", "0800-707123"},
        FormatCase{"0300 123 4567", "0300-1234567"}, FormatCase{"0900 123 4567 89", "0900-123456789"},
        FormatCase{"0800123", "(80)0123 - "},              // too short for a service number
        FormatCase{"0100 123 4567", "(10) 0123-4567"},     // 010 is no service prefix
        FormatCase{"0300123456789012", "0300-1234567890"}, // 14 digits at most
        // already formatted
        FormatCase{"(11) 3333-4444", "(11) 3333-4444"}, FormatCase{"(11)98765-4321", "(11)98765-4321"},
        FormatCase{"(  )     - ", "(  )     - "}));

// The layout is three characters, a dash and the rest, with case kept as typed and extra
// characters appended. In "ÁBC1234" the accented letter is dropped, so the remaining six shift
// left into "BC1-234 " with the last position blank.
class FormatarPlacaTest : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatarPlacaTest, Formats) {
    EXPECT_EQ(FormatarPlaca(u(GetParam().input)), u(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Cases, FormatarPlacaTest,
                         ::testing::Values(FormatCase{"abc1234", "abc-1234"},
                                           FormatCase{"ABC-1234", "ABC-1234"},
                                           FormatCase{"aBc1d23", "aBc-1d23"}, FormatCase{"", "   -    "},
                                           FormatCase{"ab", "ab -    "}, FormatCase{"ÁBC1234", "BC1-234 "},
                                           FormatCase{"abc12345", "abc-12345"},
                                           // the last letter of each range is a letter too
                                           FormatCase{"xyz9876", "xyz-9876"},
                                           FormatCase{"XYZ9876", "XYZ-9876"}));

// Separators in the input are dropped and the digits are laid into 00/0000, so "1/2/2018" becomes
// "12/2018" rather than being read as a day, month and year.
class FormatarCompetenciaTest : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatarCompetenciaTest, Formats) {
    EXPECT_EQ(FormatarCompetencia(u(GetParam().input)), u(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Cases, FormatarCompetenciaTest,
                         ::testing::Values(FormatCase{"012018", "01/2018"}, FormatCase{"01/2018", "01/2018"},
                                           FormatCase{"1", "1 /    "}, FormatCase{"", "  /    "},
                                           FormatCase{"1/2/2018", "12/2018"}));
