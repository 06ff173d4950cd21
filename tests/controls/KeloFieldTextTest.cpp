/*
 * Tables of rows drive the field text rules, and one parameterised test per table runs each rule
 * and compares what comes back. Key rows go through named filters, each of which fixes a dialect,
 * a limit or a count of places so that all of them share the Filter signature. Paste rows chain
 * cleanPaste, pasteForm and pasteRefusal as a paste would. The refusal is tested on the
 * written-back form when there is one and on the cleaned text otherwise. Form rows run normalForm
 * under Brazilian format settings, and a few plain tests cover the small helpers.
 */
#include "KeloFieldText.h"

#include "FormatSettings.h"
#include "RowPrinter.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// The fields' text rules without a widget: a line (text, selection, caret) and a key go in, the key the
// field takes and the line it is left with come out. The edits' own tests drive the same rules through
// real widgets; these rows hold the places where the masked and the data-aware edit part, and the
// corners typing can hardly reach.

using namespace kelo;
using namespace kelo::fieldtext;
using relogio::testing::printRow;
using relogio::testing::u;

namespace {

using Filter = void (*)(QChar& key, FieldLine& line);

/// A filter of the table, by the name a failing row shows.
struct NamedFilter {
    const char* name;
    Filter run;
};

const NamedFilter cep{"cep", filterCepKey};
const NamedFilter data{"data", filterDataKey};
const NamedFilter competencia{"competencia", filterCompetenciaKey};
// The lambdas capture nothing, so they convert to the plain function pointer Filter. Each one
// fixes its dialect or limit inside.
const NamedFilter placaMasked{"placa/masked",
                              [](QChar& k, FieldLine& l) { filterPlacaKey(k, l, Dialect::Masked); }};
const NamedFilter placaDataAware{"placa/data-aware",
                                 [](QChar& k, FieldLine& l) { filterPlacaKey(k, l, Dialect::DataAware); }};
const NamedFilter hora5{"hora/max 5", [](QChar& k, FieldLine& l) { filterHoraKey(k, l, 5); }};
const NamedFilter hora8{"hora/max 8", [](QChar& k, FieldLine& l) { filterHoraKey(k, l, 8); }};
// A limit of 0 means none. The DataHoraCaretGoesToTheLimit row shows that the caret then goes to
// position 0.
const NamedFilter dataHora16{"datahora/max 16", [](QChar& k, FieldLine& l) { filterDataHoraKey(k, l, 16); }};
const NamedFilter dataHora0{"datahora/no limit", [](QChar& k, FieldLine& l) { filterDataHoraKey(k, l, 0); }};
// Two places and a maximum length of 6. The last argument is the length, and 0 lifts it, as
// valorFree's rows show.
const NamedFilter valorReserved{"valor/2 places, max 6",
                                [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 2, 6); }};
const NamedFilter valorFree{"valor/2 places, no limit",
                            [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 2, 0); }};
// With zero places the number filter takes no comma, so a code swallows one.
const NamedFilter codigo{"codigo", [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 0, 10); }};
const NamedFilter cpfMasked{"cpfcnpj/masked",
                            [](QChar& k, FieldLine& l) { filterCpfCnpjKey(k, l, Dialect::Masked); }};
const NamedFilter cpfDataAware{"cpfcnpj/data-aware",
                               [](QChar& k, FieldLine& l) { filterCpfCnpjKey(k, l, Dialect::DataAware); }};
const NamedFilter nfeMasked{"nfe letter/masked",
                            [](QChar& k, FieldLine& l) { takeNfeKeyLetter(k, l, Dialect::Masked); }};
const NamedFilter nfeDataAware{"nfe letter/data-aware",
                               [](QChar& k, FieldLine& l) { takeNfeKeyLetter(k, l, Dialect::DataAware); }};

// Backspace as character 8 and the Ctrl-backspace character 127, handed to the filters like typed
// keys.
constexpr char16_t Backspace = 8;
constexpr char16_t CtrlBackspace = 127;

// One row: the line before (text, caret, selection) and the key, then the key the filter lets
// through and the line it leaves.
struct KeyCase {
    const char* name;
    NamedFilter filter;
    const char* text;
    int caret;        // -1: at the end
    int selection[2]; // start and length; length 0: nothing selected
    char16_t key;
    char16_t takenKey; // 0: swallowed
    const char* textAfter;
    int caretAfter; // -1: at the end
};

// Prints a row's inputs (name, filter, line and key) so a failure shows what went in.
void PrintTo(const KeyCase& c, std::ostream* os) {
    printRow(os, c.name, c.filter.name, c.text, c.caret, c.selection[0], c.selection[1], QChar(c.key));
}

class FieldTextKeyTest : public ::testing::TestWithParam<KeyCase> {};

// A caretAfter of -1 is read as the line's length after the key, so a row can say "at the end"
// without counting.
TEST_P(FieldTextKeyTest, TakesTheKeyAndLaysTheTextOut) {
    const KeyCase& c = GetParam();
    FieldLine line(u(c.text), c.caret, c.selection[0], c.selection[1]);
    QChar key(c.key);
    c.filter.run(key, line);
    EXPECT_EQ(key, QChar(c.takenKey));
    EXPECT_EQ(line.text(), u(c.textAfter));
    EXPECT_EQ(line.cursorPosition(), c.caretAfter < 0 ? line.length() : c.caretAfter);
}

// Traced rows: cep "12345" plus '6' lets the digit through and leaves "12345-" before it lands. A
// whole selection typed over empties the line first. The placa dialects part on a blank, on a
// whole selection (masked restarts and upper-cases x to X, data-aware refuses and keeps the caret
// at 8) and on a digit with the caret inside. With 2 places and a limit of 6, "123" takes no
// fourth digit; with no limit it does.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldTextKeyTest,
    ::testing::Values(
        KeyCase{"CepHyphenAfterTheFifthDigit", cep, "12345", -1, {0, 0}, u'6', u'6', "12345-", -1},
        KeyCase{"CepTypedOverTheWholeTextStartsAgain", cep, "12345-678", -1, {0, 9}, u'1', u'1', "", -1},
        KeyCase{"CepLetterSwallowed", cep, "12", -1, {0, 0}, u'a', 0, "12", -1},
        KeyCase{"DataSlashOnlyAtTheEnd", data, "25", 1, {0, 0}, u'9', u'9', "25", 1},
        KeyCase{"DataSecondSlash", data, "25/12", -1, {0, 0}, u'2', u'2', "25/12/", -1},
        KeyCase{"CompetenciaSlashAfterTheMonth", competencia, "12", -1, {0, 0}, u'2', u'2', "12/", -1},
        KeyCase{"PlacaMaskedBlankSwallowed", placaMasked, "AB", -1, {0, 0}, u' ', 0, "AB", -1},
        KeyCase{"PlacaDataAwareBlankPasses", placaDataAware, "AB", -1, {0, 0}, u' ', u' ', "AB", -1},
        KeyCase{"PlacaMaskedOverTheWholeTextStartsAgain",
                placaMasked,
                "ABC-1234",
                -1,
                {0, 8},
                u'x',
                u'X',
                "",
                -1},
        KeyCase{"PlacaDataAwareOverTheWholeTextRefusesALetter",
                placaDataAware,
                "ABC-1234",
                -1,
                {0, 8},
                u'x',
                0,
                "ABC-1234",
                8},
        KeyCase{"PlacaMaskedCaretInsideGetsTheHyphen", placaMasked, "ABC", 1, {0, 0}, u'1', u'1', "ABC-", -1},
        KeyCase{
            "PlacaDataAwareCaretInsideRefusesTheDigit", placaDataAware, "ABC", 1, {0, 0}, u'1', 0, "ABC", 1},
        KeyCase{"HoraColonAfterTheHours", hora8, "14", -1, {0, 0}, u'3', u'3', "14:", -1},
        KeyCase{"HoraAtItsLimitLeavesTheKeyAlone", hora5, "14:30", -1, {0, 0}, u'x', u'x', "14:30", -1},
        KeyCase{"HoraBackspacePasses", hora8, "14:", -1, {0, 0}, Backspace, Backspace, "14:", -1},
        KeyCase{"HoraLetterSwallowed", hora8, "1", -1, {0, 0}, u'a', 0, "1", -1},
        KeyCase{
            "DataHoraBlankBeforeTheHours", dataHora16, "25/12/2018", -1, {0, 0}, u'1', 0, "25/12/2018 1", -1},
        // The caret goes to the field's limit after a separator: with none, to the start.
        KeyCase{"DataHoraCaretGoesToTheLimit", dataHora0, "25", -1, {0, 0}, u'1', u'1', "25/", 0},
        KeyCase{"ValorPointBecomesComma", valorFree, "1", -1, {0, 0}, u'.', u',', "1", -1},
        KeyCase{"ValorLastPlacesReserved", valorReserved, "123", -1, {0, 0}, u'4', 0, "123", -1},
        KeyCase{"ValorNoReservationWithoutALimit", valorFree, "123", -1, {0, 0}, u'4', u'4', "123", -1},
        KeyCase{"ValorThirdDecimalSwallowed", valorFree, "1,55", -1, {0, 0}, u'7', 0, "1,55", -1},
        KeyCase{"CodigoCommaSwallowed", codigo, "12", -1, {0, 0}, u',', 0, "12", -1},
        KeyCase{"CpfMaskedCtrlBackspaceSwallowed", cpfMasked, "123", -1, {0, 0}, CtrlBackspace, 0, "123", -1},
        KeyCase{"CpfDataAwareCtrlBackspacePasses",
                cpfDataAware,
                "123",
                -1,
                {0, 0},
                CtrlBackspace,
                CtrlBackspace,
                "123",
                -1},
        KeyCase{"CnpjLetterInTheCheckPlacesSwallowed",
                cpfMasked,
                "12.ABC.345/01DE",
                -1,
                {0, 0},
                u'a',
                0,
                "12.ABC.345/01DE",
                -1},
        KeyCase{"CnpjLetterCountedOverTheNumbersCharacters",
                cpfMasked,
                "12.AB",
                -1,
                {0, 0},
                u'c',
                u'C',
                "12.AB",
                -1},
        KeyCase{
            "NfeMaskedCountsThePlaceByTheCaret", nfeMasked, "5.2.0.6", -1, {0, 0}, u'a', u'A', "5.2.0.6", -1},
        KeyCase{"NfeDataAwareCountsTheKeysCharacters",
                nfeDataAware,
                "5.2.0.6",
                -1,
                {0, 0},
                u'a',
                u'a',
                "5.2.0.6",
                -1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// ---- paste ------------------------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    TKeloTipoEdit kind;
    const char* clip;
    const char* fieldText; // all of it before the caret, nothing selected
    // Maximum length of the field. The 0 in LineEndsBecomeBlanks leaves the text uncut.
    int maxLength;
    const char* cleaned; // what cleanPaste gives
    const char* form;    // what pasteForm writes back; nullptr: none
    // What pasteRefusal gives on the written-back form, or on the cleaned text when there is none.
    Refusal refusal;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    printRow(os, c.name, c.kind, c.clip, c.fieldText, c.maxLength);
}

class FieldTextPasteTest : public ::testing::TestWithParam<PasteCase> {};

// The form's text is compared only when both the row and the code have one. A difference in
// presence already fails on has_value.
TEST_P(FieldTextPasteTest, CleansFormsAndTests) {
    const PasteCase& c = GetParam();
    const QString cleaned = cleanPaste(c.kind, u(c.clip), FieldLine(u(c.fieldText)), c.maxLength);
    EXPECT_EQ(cleaned, u(c.cleaned));
    const std::optional<QString> form = pasteForm(c.kind, cleaned);
    EXPECT_EQ(form.has_value(), c.form != nullptr);
    if (form && c.form) {
        EXPECT_EQ(*form, u(c.form));
    }
    EXPECT_EQ(pasteRefusal(c.kind, form.value_or(cleaned)), c.refusal);
}

// Traced: the room is the limit less the text already there, 9 less 5 leaves 4, so "1.234" is
// cleaned to its 4 digits. A 14-character CPF is cleaned to 11 digits only when 11 is the limit
// and stays laid out when 18 allows it. A code that fits still comes back as bare digits through
// pasteForm.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldTextPasteTest,
    ::testing::Values(
        PasteCase{"LineEndsBecomeBlanks", tpString, "a\r\nb\n", "", 0, "a b", nullptr, Refusal::None},
        PasteCase{"CutToTheLimit", tpString, "abcdef", "", 4, "abcd", nullptr, Refusal::None},
        PasteCase{"CleanedOnlyWhenLongerThanTheRoomLeft", tpCpfCnpj, "111.444.777-35", "", 11, "11144477735",
                  nullptr, Refusal::None},
        PasteCase{"KeptLaidOutWhenItFits", tpCpfCnpj, "111.444.777-35", "", 18, "111.444.777-35", nullptr,
                  Refusal::None},
        PasteCase{"TheRoomIsWhatTheTextLeaves", tpCodigo, "1.234", "12345", 9, "1234", "1234", Refusal::None},
        PasteCase{"ACodeGoesBackAsItsDigits", tpCodigo, " 1.234 ", "", 10, " 1.234 ", "1234", Refusal::None},
        PasteCase{"AnImpossibleDateIsRefused", tpData, "31/02/2026", "", 10, "31/02/2026", nullptr,
                  Refusal::Data},
        PasteCase{"AnImpossibleTimeIsRefused", tpHora, "25:00", "", 8, "25:00", nullptr, Refusal::Hora},
        PasteCase{"AWrongCpfIsRefused", tpCpfCnpj, "111.444.777-36", "", 18, "111.444.777-36", nullptr,
                  Refusal::CpfCnpj}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// The data-aware edit strips a CPF/CNPJ or a tpChaveNFe key to bare characters: it drops blanks,
// points, hyphen and the line end, and upper-cases letters. A string only has its line end turned
// into a blank.
TEST(FieldTextPaste, TheDataAwareEditTakesANumberBare) {
    EXPECT_EQ(dataAwarePaste(tpCpfCnpj, u("111.444.777-35\n")), u("11144477735"));
    EXPECT_EQ(dataAwarePaste(tpChaveNFe, u("3518 0100 abc")), u("35180100ABC"));
    EXPECT_EQ(dataAwarePaste(tpString, u("a\nb")), u("a b"));
}

// ---- normal forms -----------------------------------------------------------------------------------

struct FormCase {
    const char* name;
    TKeloTipoEdit kind;
    const char* value;
    // Places, used by tpValor rows.
    int decimais;
    const char* normal; // nullptr: refused, or left alone when `refusal` is None
    Refusal refusal;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    printRow(os, c.name, c.kind, c.value, c.decimais);
}

class FieldTextFormTest : public ::testing::TestWithParam<FormCase> {};

// normalForm gives either text or a Refusal. A row without normal text must come back as a Refusal
// equal to its own, which is None for the blank CPF left alone.
TEST_P(FieldTextFormTest, WritesTheKindsNormalFormOrRefuses) {
    const FormCase& c = GetParam();
    const auto form = normalForm(c.kind, u(c.value), c.decimais, relogio::FormatSettings::brazilian());
    if (c.normal) {
        ASSERT_TRUE(std::holds_alternative<QString>(form));
        EXPECT_EQ(std::get<QString>(form), u(c.normal));
    } else {
        ASSERT_TRUE(std::holds_alternative<Refusal>(form));
        EXPECT_EQ(std::get<Refusal>(form), c.refusal);
    }
}

// Traced: "1/2/2026" pads day and month to 01/02/2026, and "9:30" grows to 09:30:00. "1,5" with 2
// places becomes 1,50, text with no number gives a value of 0, and an empty code is 0. A string
// passes untouched, blanks included.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldTextFormTest,
    ::testing::Values(FormCase{"CodigoReadsTheWholeNumber", tpCodigo, " 42", 0, "42", Refusal::None},
                      FormCase{"CodigoOfNothingIsZero", tpCodigo, "", 0, "0", Refusal::None},
                      FormCase{"CpfLaidOut", tpCpfCnpj, "11144477735", 0, "111.444.777-35", Refusal::None},
                      FormCase{"BlankCpfLeftAlone", tpCpfCnpj, "  ", 0, nullptr, Refusal::None},
                      FormCase{"WrongCpfRefused", tpCpfCnpj, "11144477736", 0, nullptr, Refusal::CpfCnpj},
                      FormCase{"DateInTheShortForm", tpData, "1/2/2026", 0, "01/02/2026", Refusal::None},
                      FormCase{"ImpossibleDateRefused", tpData, "31/02/2026", 0, nullptr, Refusal::Data},
                      FormCase{"TimeInTheLongForm", tpHora, "9:30", 0, "09:30:00", Refusal::None},
                      FormCase{"ValorWithItsPlaces", tpValor, "1,5", 2, "1,50", Refusal::None},
                      FormCase{"ValorOfNoNumberIsZero", tpValor, "abc", 0, "0", Refusal::None},
                      FormCase{"StringAsItIs", tpString, " a ", 0, " a ", Refusal::None}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// For a code, blanks around a zero count as empty. For a phone or a CPF/CNPJ, the bare layout
// punctuation does. For a string, " 0 " is content.
TEST(FieldTextValues, EmptyDependsOnTheKind) {
    EXPECT_TRUE(isEmpty(tpCodigo, u(" 0 ")));
    EXPECT_FALSE(isEmpty(tpString, u(" 0 ")));
    EXPECT_TRUE(isEmpty(tpTelefone, u("(  )     - ")));
    EXPECT_TRUE(isEmpty(tpCpfCnpj, u("..-")));
}

// numberText with 2 places writes 1,50, which justified pads on the left to 8 characters. With 0
// places it writes 1,5 rather than rounding. readTrimmedInteger trims outer blanks but gives 0 for
// an inner one, and an empty text is not the same character throughout.
TEST(FieldTextValues, TheDataAwareEditJustifiesFixedNumbers) {
    EXPECT_EQ(justified(numberText(1.5, 2, u','), 8), u("    1,50"));
    EXPECT_EQ(numberText(1.5, 0, u','), u("1,5"));
    EXPECT_EQ(readTrimmedInteger(u("  12 ")), 12);
    EXPECT_EQ(readTrimmedInteger(u("1 2")), 0);
    EXPECT_TRUE(sameCharacterThroughout(u("111.111.111-11")));
    EXPECT_FALSE(sameCharacterThroughout(u("")));
}

} // namespace
