// The fields' text rules without a widget: a line (text, selection, caret) and a key go in, the key the
// field takes and the line it is left with come out. Each rule has its rows here, both edits' dialects
// side by side; the edits' own tests keep a few rows per path (a filter that writes, a swallowed key,
// paste, Enter, the context menu) to show that the rules are wired in.
#include "KeloFieldText.h"

#include "FormatSettings.h"
#include "RowName.h"
#include "RowPrinter.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using relogio::testing::rowName;
using namespace kelo;
using namespace kelo::fieldtext;
using relogio::testing::printRow;
using relogio::testing::u;

namespace {

using Filter = void (*)(QChar& key, FieldLine& line);

/// A filter of the table, by the name a failing row shows.
struct NamedFilter {
    // Printed by PrintTo when a row fails, so rows that share one filter function with different
    // arguments (dialect, limit, places) can be told apart.
    const char* name;
    // A plain function pointer: the captureless lambdas below convert to it, so each one fixes its
    // extra arguments as literals instead of capturing them.
    Filter run;
};

// These three filters take only the key and the line, so they match Filter directly and need no
// lambda.
const NamedFilter cep{"cep", filterCepKey};
const NamedFilter data{"data", filterDataKey};
const NamedFilter competencia{"competencia", filterCompetenciaKey};
// Each placa, cpfcnpj and nfe rule comes in both dialects so rows can set them side by side; for
// example, over a whole selection of "ABC-1234" the masked one restarts and capitalises 'x', while
// the data-aware one refuses it.
const NamedFilter placaMasked{"placa/masked",
                              [](QChar& k, FieldLine& l) { filterPlacaKey(k, l, Dialect::Masked); }};
const NamedFilter placaDataAware{"placa/data-aware",
                                 [](QChar& k, FieldLine& l) { filterPlacaKey(k, l, Dialect::DataAware); }};
// Two limits for one rule: HoraAtItsLimitLeavesTheKeyAlone uses 5 with "14:30", which is five
// characters long, so that field is already full.
const NamedFilter hora5{"hora/max 5", [](QChar& k, FieldLine& l) { filterHoraKey(k, l, 5); }};
const NamedFilter hora8{"hora/max 8", [](QChar& k, FieldLine& l) { filterHoraKey(k, l, 8); }};
// A limit of 0 is the "no limit" case; DataHoraCaretGoesToTheLimit expects the caret at 0 after
// the slash is added, against 16 for the limited field.
const NamedFilter dataHora16{"datahora/max 16", [](QChar& k, FieldLine& l) { filterDataHoraKey(k, l, 16); }};
const NamedFilter dataHora0{"datahora/no limit", [](QChar& k, FieldLine& l) { filterDataHoraKey(k, l, 0); }};
// Two places with a limit of 6: the rows show that '4' after "123" is swallowed here, while
// valorFree, with limit 0, takes it.
const NamedFilter valorReserved{"valor/2 places, max 6",
                                [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 2, 6); }};
const NamedFilter valorFree{"valor/2 places, no limit",
                            [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 2, 0); }};
// Zero places and a limit of 10; CodigoCommaSwallowed shows that such a field swallows the decimal
// comma.
const NamedFilter codigo{"codigo", [](QChar& k, FieldLine& l) { filterNumberKey(k, l, 0, 10); }};
const NamedFilter cpfMasked{"cpfcnpj/masked",
                            [](QChar& k, FieldLine& l) { filterCpfCnpjKey(k, l, Dialect::Masked); }};
const NamedFilter cpfDataAware{"cpfcnpj/data-aware",
                               [](QChar& k, FieldLine& l) { filterCpfCnpjKey(k, l, Dialect::DataAware); }};
const NamedFilter nfeMasked{"nfe letter/masked",
                            [](QChar& k, FieldLine& l) { takeNfeKeyLetter(k, l, Dialect::Masked); }};
const NamedFilter nfeDataAware{"nfe letter/data-aware",
                               [](QChar& k, FieldLine& l) { takeNfeKeyLetter(k, l, Dialect::DataAware); }};

// The ASCII backspace code; HoraBackspacePasses expects the hora filter to hand it back unchanged.
constexpr char16_t Backspace = 8;
// CpfMaskedCtrlBackspaceSwallowed and CpfDataAwareCtrlBackspacePasses show the two dialects
// disagree on this key.
constexpr char16_t CtrlBackspace = 127;

// One row: the line and the key going in, and the key and line expected after the filter has run.
struct KeyCase {
    const char* name;
    NamedFilter filter;
    const char* text;
    int caret;        // -1: at the end
    int selection[2]; // start and length; length 0: nothing selected
    char16_t key;
    // A taken key may differ from the typed one: 'x' comes back as 'X' for a masked plate, and '.'
    // as ',' for a value.
    char16_t takenKey; // 0: swallowed
    const char* textAfter;
    // The test compares -1 with the line's length after the filter, so a row whose filter appends
    // a separator expects the caret past it.
    int caretAfter; // -1: at the end
};

// Found by argument-dependent lookup for the parameter type; it prints only the inputs, since the
// failed EXPECT lines already show the expected and actual results.
void PrintTo(const KeyCase& c, std::ostream* os) {
    printRow(os, c.name, c.filter.name, c.text, c.caret, c.selection[0], c.selection[1], QChar(c.key));
}

class FieldTextKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Builds the line from the row, runs the filter once, then checks the key, the text and the caret
// in that order.
TEST_P(FieldTextKeyTest, TakesTheKeyAndLaysTheTextOut) {
    const KeyCase& c = GetParam();
    FieldLine line(u(c.text), c.caret, c.selection[0], c.selection[1]);
    QChar key(c.key);
    // Both arguments are changed in place: the key is set to 0 to swallow it or replaced, and the
    // line may gain separators or new text.
    c.filter.run(key, line);
    // QChar(0) on the right is how a swallowed key is expected.
    EXPECT_EQ(key, QChar(c.takenKey));
    EXPECT_EQ(line.text(), u(c.textAfter));
    // The end position is read after the filter, because the filter may have lengthened the text.
    EXPECT_EQ(line.cursorPosition(), c.caretAfter < 0 ? line.length() : c.caretAfter);
}

// DataHoraBlankBeforeTheHours expects the key swallowed yet the text to end in "1", so the filter
// wrote the digit itself after the blank. The filters count or refuse a key in different ways: the
// CNPJ rows count letters by digit place, not by character, so "12.AB" still takes 'C'. The masked
// NF-e filter counts by caret place and capitalises, while the data-aware one counts the key's
// characters and leaves 'a' as it is. rowName names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldTextKeyTest,
    ::testing::Values(
        KeyCase{"CepHyphenAfterTheFifthDigit", cep, "12345", -1, {0, 0}, u'6', u'6', "12345-", -1},
        KeyCase{"CepTypedOverTheWholeTextStartsAgain", cep, "12345-678", -1, {0, 9}, u'1', u'1', "", -1},
        KeyCase{"CepLetterSwallowed", cep, "12", -1, {0, 0}, u'a', 0, "12", -1},
        KeyCase{"DataSlashOnlyAtTheEnd", data, "25", 1, {0, 0}, u'9', u'9', "25", 1},
        KeyCase{"DataSecondSlash", data, "25/12", -1, {0, 0}, u'2', u'2', "25/12/", -1},
        KeyCase{"CompetenciaSlashAfterTheMonth", competencia, "12", -1, {0, 0}, u'2', u'2', "12/", -1},
        KeyCase{"DataSlashSwallowed", data, "2", -1, {0, 0}, u'/', 0, "2", -1},
        KeyCase{"PlacaMaskedBlankSwallowed", placaMasked, "AB", -1, {0, 0}, u' ', 0, "AB", -1},
        KeyCase{"PlacaMaskedDigitFirstSwallowed", placaMasked, "", -1, {0, 0}, u'1', 0, "", -1},
        KeyCase{"PlacaDataAwareDigitFirstSwallowed", placaDataAware, "", -1, {0, 0}, u'1', 0, "", -1},
        KeyCase{"PlacaMaskedFourthLetterSwallowed", placaMasked, "ABC", -1, {0, 0}, u'd', 0, "ABC", -1},
        KeyCase{"PlacaDataAwareFourthLetterSwallowed", placaDataAware, "ABC", -1, {0, 0}, u'd', 0, "ABC", -1},
        KeyCase{"PlacaMaskedHyphenPasses", placaMasked, "", -1, {0, 0}, u'-', u'-', "", -1},
        KeyCase{"PlacaDataAwareOtherCharactersPass", placaDataAware, "", -1, {0, 0}, u'*', u'*', "", -1},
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
        KeyCase{
            "PlacaDataAwareSelectionRefusesTheDigit", placaDataAware, "ABC", -1, {1, 2}, u'1', 0, "ABC", -1},
        KeyCase{"HoraColonAfterTheHours", hora8, "14", -1, {0, 0}, u'3', u'3', "14:", -1},
        KeyCase{"HoraSecondColonAfterTheMinutes", hora8, "14:30", -1, {0, 0}, u'0', u'0', "14:30:", -1},
        KeyCase{"HoraColonByHandSwallowed", hora8, "14", -1, {0, 0}, u':', 0, "14", -1},
        // A field at its limit leaves the key to the edit, which types it over the selection.
        KeyCase{"HoraWholeTextAtTheLimitLeftToTheEdit",
                hora8,
                "14:30:00",
                -1,
                {0, 8},
                u'0',
                u'0',
                "14:30:00",
                -1},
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
        KeyCase{"ValorFullDecimalsWhereverTheCaret", valorFree, "12,34", 1, {0, 0}, u'9', 0, "12,34", 1},
        KeyCase{"ValorOverASelectionTakesADigit", valorFree, "12,34", -1, {0, 5}, u'7', u'7', "12,34", -1},
        KeyCase{"ValorSecondCommaSwallowed", valorFree, "1,5", -1, {0, 0}, u',', 0, "1,5", -1},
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
        KeyCase{"CnpjLetterInTheTwelfthPlace",
                cpfMasked,
                "12ABC34501D",
                -1,
                {0, 0},
                u'e',
                u'E',
                "12ABC34501D",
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
    rowName);

// ---- paste ------------------------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    // Selects which kind's cleaning, form and refusal rules apply.
    TKeloTipoEdit kind;
    const char* clip;
    const char* fieldText; // all of it before the caret, nothing selected
    // Rows with 0 are not cut at all, as LineEndsBecomeBlanks shows.
    int maxLength;
    const char* cleaned; // what cleanPaste gives
    const char* form;    // what pasteForm writes back; nullptr: none
    // Checked against the written form when pasteForm gives one, otherwise against the cleaned
    // text.
    Refusal refusal;
};

// Prints only the inputs, for the same reason as the key rows.
void PrintTo(const PasteCase& c, std::ostream* os) {
    printRow(os, c.name, c.kind, c.clip, c.fieldText, c.maxLength);
}

class FieldTextPasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(FieldTextPasteTest, CleansFormsAndTests) {
    const PasteCase& c = GetParam();
    // The field text goes in as a line with the caret after all of it, so the room left is
    // maxLength minus its length: in TheRoomIsWhatTheTextLeaves, "12345" with a limit of 9 leaves
    // 4, "1.234" (five characters) does not fit, and it is cleaned to "1234".
    const QString cleaned = cleanPaste(c.kind, u(c.clip), FieldLine(u(c.fieldText)), c.maxLength);
    EXPECT_EQ(cleaned, u(c.cleaned));
    // An empty optional means the cleaned text is pasted as it is, with nothing rewritten.
    const std::optional<QString> form = pasteForm(c.kind, cleaned);
    // Checked on its own so that a row expecting no form fails when one comes, and the reverse.
    EXPECT_EQ(form.has_value(), c.form != nullptr);
    if (form && c.form) {
        EXPECT_EQ(*form, u(c.form));
    }
    // value_or makes the refusal judge exactly what would end up in the field.
    EXPECT_EQ(pasteRefusal(c.kind, form.value_or(cleaned)), c.refusal);
}

// The rows show the clip being cleaned before it is cut. In ACodeIsCutFromItsDigits, the 15
// characters exceed 10, so the digits are kept and the 11 digits are cut to the first 10. In the
// phone rows, 15 and 14 characters exceed 13, but the 11 and 10 digits fit whole. A clip that
// already fits, as in KeptLaidOutWhenItFits, stays as it is.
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
                  Refusal::CpfCnpj},
        PasteCase{"ARightCpfIsTaken", tpCpfCnpj, "111.111.111-11", "", 14, "111.111.111-11", nullptr,
                  Refusal::None},
        // Cleaned before the cut: the digits of a value too long even then are cut from the digits.
        PasteCase{"ACodeIsCutFromItsDigits", tpCodigo, "(11) 98765-4321", "", 10, "1198765432", "1198765432",
                  Refusal::None},
        PasteCase{"APostalCodeIsLaidOut", tpCep, "12345678", "", 9, "12345678", "12345-678", Refusal::None},
        PasteCase{"APostalCodeWithBlanksIsTakenWhole", tpCep, " 12.345-678 ", "", 9, "12345678", "12345-678",
                  Refusal::None},
        PasteCase{"APlateIsLaidOutInItsOwnCase", tpPlaca, "abc1234", "", 8, "abc1234", "abc-1234",
                  Refusal::None},
        PasteCase{"AnImpossibleDateAndTimeIsRefused", tpDataHora, "25/12/2018 25:00", "", 16,
                  "25/12/2018 25:00", nullptr, Refusal::DataHora},
        PasteCase{"ADateAndTimesBlanksShrinkToOne", tpDataHora, "25/12/2018   14:30", "", 16,
                  "25/12/2018 14:30", nullptr, Refusal::None},
        PasteCase{"AValueWithALetterIsRefused", tpValor, "12a", "", 16, "12a", nullptr, Refusal::Valor},
        PasteCase{"AValueIsTaken", tpValor, "1234,56", "", 16, "1234,56", nullptr, Refusal::None},
        PasteCase{"ANegativeValueKeepsItsSign", tpValor, "  -1234567890,12  ", "", 16, "-1234567890,12",
                  nullptr, Refusal::None},
        PasteCase{"AValuesTrailingLineEndGoes", tpValor, "12,5\r\n", "", 16, "12,5", nullptr, Refusal::None},
        PasteCase{"ADatesTrailingLineEndGoes", tpData, "25/12/2018\r\n", "", 10, "25/12/2018", nullptr,
                  Refusal::None},
        PasteCase{"AKeyInGroupsIsTakenWhole", tpChaveNFe,
                  "3518 0512 3456 7800 0199 5500 1000 0000 0110 0000 0010", "", 44,
                  "35180512345678000199550010000000011000000010",
                  "35180512345678000199550010000000011000000010", Refusal::None},
        PasteCase{"AKeyWithAWrongDigitIsRefused", tpChaveNFe,
                  "3518 0512 3456 7800 0199 5500 1000 0000 0110 0000 0011", "", 44,
                  "35180512345678000199550010000000011000000011",
                  "35180512345678000199550010000000011000000011", Refusal::ChaveNFe},
        // A value too long only with its separators is cleaned by the kind's rules, then taken whole.
        PasteCase{"AMobileNumberKeepsItsLastDigits", tpTelefone, "(11) 98765-4321", "", 13, "11987654321",
                  nullptr, Refusal::None},
        PasteCase{"ALandlineNumberKeepsItsLastDigit", tpTelefone, "(11) 3333-4444", "", 13, "1133334444",
                  nullptr, Refusal::None},
        PasteCase{"ALaidOutCnpjIsTakenWhole", tpCpfCnpj, "11.222.333/0001-81", "", 14, "11222333000181",
                  nullptr, Refusal::None},
        // Alphanumeric CNPJs and keys: letters in capitals, refused as a wrong number is.
        PasteCase{"AnAlphanumericCnpjInLowerCaseIsTaken", tpCpfCnpj, "12.abc.345/01de-35", "", 14,
                  "12ABC34501DE35", nullptr, Refusal::None},
        PasteCase{"ABareAlphanumericCnpjIsTaken", tpCpfCnpj, "12ABC34501DE35", "", 14, "12ABC34501DE35",
                  nullptr, Refusal::None},
        PasteCase{"AnAlphanumericCnpjWithAWrongDigitIsRefused", tpCpfCnpj, "12.ABC.345/01DE-36", "", 14,
                  "12ABC34501DE36", nullptr, Refusal::CpfCnpj},
        PasteCase{"AnAlphanumericKeyGoesBackInCapitals", tpChaveNFe,
                  "52060412abc34501de35550120000007800267301612", "", 44,
                  "52060412abc34501de35550120000007800267301612",
                  "52060412ABC34501DE35550120000007800267301612", Refusal::None},
        PasteCase{"AnAlphanumericKeyWithOneLetterChangedIsRefused", tpChaveNFe,
                  "52060412ABD34501DE35550120000007800267301612", "", 44,
                  "52060412ABD34501DE35550120000007800267301612",
                  "52060412ABD34501DE35550120000007800267301612", Refusal::ChaveNFe}),
    rowName);

// The data-aware edit's paste: one line, a CPF, CNPJ or NF-e key bare.
struct DataAwarePasteCase {
    const char* name;
    TKeloTipoEdit kind;
    const char* clip;
    // What dataAwarePaste returns for the clip: the separators and the line end gone, and letters
    // in capitals.
    const char* pasted;
};

void PrintTo(const DataAwarePasteCase& c, std::ostream* os) {
    printRow(os, c.name, c.kind, c.clip);
}

class FieldTextDataAwarePasteTest : public ::testing::TestWithParam<DataAwarePasteCase> {};

// No line and no limit go in: this paste depends only on the kind and the clip.
TEST_P(FieldTextDataAwarePasteTest, TakesANumberBare) {
    const DataAwarePasteCase& c = GetParam();
    EXPECT_EQ(dataAwarePaste(c.kind, u(c.clip)), u(c.pasted));
}

// Only the string row keeps its characters, with the line end turned into one space; the number
// rows keep only digits and capitalised letters.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldTextDataAwarePasteTest,
    ::testing::Values(DataAwarePasteCase{"CpfWithALineEnd", tpCpfCnpj, "111.444.777-35\r\n", "11144477735"},
                      DataAwarePasteCase{"AlphaCnpjLaidOutInLowerCase", tpCpfCnpj, "12.abc.345/01de-35",
                                         "12ABC34501DE35"},
                      DataAwarePasteCase{"AlphaKeyInGroupsInLowerCase", tpChaveNFe,
                                         "5206 0412 abc3 4501 de35 5501 2000 0007 8002 6730 1612",
                                         "52060412ABC34501DE35550120000007800267301612"},
                      DataAwarePasteCase{"StringLineEndsBecomeSpaces", tpString, "a\nb", "a b"}),
    rowName);

// ---- normal forms -----------------------------------------------------------------------------------

struct FormCase {
    const char* name;
    TKeloTipoEdit kind;
    const char* value;
    // The number of places the valor row is written with; the rows for the other kinds pass 0.
    int decimais;
    const char* normal; // nullptr: refused, or left alone when `refusal` is None
    Refusal refusal;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    printRow(os, c.name, c.kind, c.value, c.decimais);
}

class FieldTextFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FieldTextFormTest, WritesTheKindsNormalFormOrRefuses) {
    const FormCase& c = GetParam();
    // normalForm returns a variant holding either the written text or a Refusal; the Brazilian
    // settings are why a valor comes back with a comma.
    const auto form = normalForm(c.kind, u(c.value), c.decimais, relogio::FormatSettings::brazilian());
    if (c.normal) {
        ASSERT_TRUE(std::holds_alternative<QString>(form));
        EXPECT_EQ(std::get<QString>(form), u(c.normal));
    } else {
        // A row without a normal form requires the Refusal alternative even when it is None, so
        // BlankCpfLeftAlone expects Refusal::None rather than an unchanged string.
        ASSERT_TRUE(std::holds_alternative<Refusal>(form));
        EXPECT_EQ(std::get<Refusal>(form), c.refusal);
    }
}

// Codigo and valor read something that is no number as "0", while a blank CPF is left alone; dates
// and times are padded to two digits per part, and a time gains its seconds.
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
    rowName);

// Emptiness depends on the kind: a codigo of " 0 " is empty, but a string is not; a phone or CPF
// holding only separators and blanks is empty.
TEST(FieldTextValues, EmptyDependsOnTheKind) {
    EXPECT_TRUE(isEmpty(tpCodigo, u(" 0 ")));
    EXPECT_FALSE(isEmpty(tpString, u(" 0 ")));
    EXPECT_TRUE(isEmpty(tpTelefone, u("(  )     - ")));
    EXPECT_TRUE(isEmpty(tpCpfCnpj, u("..-")));
}

TEST(FieldTextValues, TheDataAwareEditJustifiesFixedNumbers) {
    // With two places, 1.5 becomes "1,50" and is padded on the left to 8 characters, which takes
    // four blanks; with 0 places, 1.5 keeps its "1,5" instead of being rounded.
    EXPECT_EQ(justified(numberText(1.5, 2, u','), 8), u("    1,50"));
    EXPECT_EQ(numberText(1.5, 0, u','), u("1,5"));
    // Blanks around the number are allowed, but a blank inside makes the read give 0.
    EXPECT_EQ(readTrimmedInteger(u("  12 ")), 12);
    EXPECT_EQ(readTrimmedInteger(u("1 2")), 0);
    // True here even though '.' and '-' differ from the digits, so those separators are not
    // counted; an empty text gives false.
    EXPECT_TRUE(sameCharacterThroughout(u("111.111.111-11")));
    EXPECT_FALSE(sameCharacterThroughout(u("")));
}

} // namespace
