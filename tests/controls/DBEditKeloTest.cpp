// The data-aware edit as a widget: kinds by name, width, the key path, paste, leaving keys, checks.
#include "DBEditKelo.h"
#include "KeloBase.h"
#include "RowName.h"

#include "Color.h"
#include "DateTime.h"
#include "ErrorOf.h"
#include "RowPrinter.h"
#include "ShownWindowTest.h"
#include "TestText.h"

#include <QApplication>
#include <QClipboard>
#include <QDataWidgetMapper>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using relogio::testing::rowName;
using namespace kelo;
using relogio::testing::errorOf;

namespace {

using relogio::testing::u;

/// A shown, active window: a plain field, the data-aware edit, another plain field, in that tab order.
/// Message boxes (the general error report of the controls) are recorded.
class DBEditTest : public relogio::testing::ShownWindowTest {
protected:
    // The three fields are created before, edit, after, and that order is what Tab and Shift+Tab
    // follow in the leaving-key tests. The ASSERTs stop SetUp early, so no test runs against a
    // window that never showed or never gave focus.
    void SetUp() override {
        window.setGeometry(100, 100, 480, 240);
        before = new QLineEdit(&window);
        before->setObjectName(u("before"));
        before->setGeometry(10, 10, 120, 24);
        edit = new TDBEditKelo(&window);
        edit->setObjectName(u("edit"));
        edit->setGeometry(10, 50, 150, 24);
        after = new QLineEdit(&window);
        after->setObjectName(u("after"));
        after->setGeometry(10, 90, 120, 24);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        // Tests that press Shift+Tab expect the focus to come back to this field, so the focus
        // must start here and not in the edit.
        ASSERT_TRUE(before->hasFocus());
    }

    /// Focuses the edit with `text` in it, the caret at the end.
    void typeInto(const QString& text) {
        // The text is set before focusing because entering the edit can lay the text out anew, as
        // the entering tests show. deselect clears any selection the focus left, and end(false)
        // moves the caret without selecting, so typed keys append rather than replace.
        edit->setText(text);
        focus(edit);
        edit->deselect();
        edit->end(false);
    }

    // The three widgets are children of window and are deleted with it by Qt's parent ownership,
    // so the fixture never deletes them itself.
    QLineEdit* before = nullptr;
    TDBEditKelo* edit = nullptr;
    QLineEdit* after = nullptr;
};

} // namespace

// ---- construction, kinds and decimals ---------------------------------------------------------------

TEST_F(DBEditTest, ANewEdit) {
    // A fresh edit is tpString with no decimals and MaxLength 0. In the integer tests a length of
    // 0 means no padding at all.
    EXPECT_EQ(edit->Tipo(), TDBEditKelo::tpString);
    EXPECT_EQ(edit->Decimais(), 0);
    EXPECT_EQ(edit->MaxLength(), 0);
    // The Requerido settings exist with their colours even while the flag is off, and Dono points
    // back at the edit that owns them.
    EXPECT_FALSE(edit->Requerido()->Requerido());
    EXPECT_EQ(edit->Requerido()->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->Requerido()->ColorFont(), relogio::clBlue);
    EXPECT_EQ(edit->Requerido()->Dono(), edit);
    EXPECT_EQ(edit->ColorFocus()->Color(), relogio::clMoneyGreen);
    EXPECT_EQ(edit->ColorFocus()->ColorFont(), relogio::clBlack);
    // Both old colours stay zero until an entry into the edit stores the colours it had; the
    // focus-colour tests depend on that capture.
    EXPECT_EQ(edit->ColorFocus()->OldColor(), 0u);
    EXPECT_EQ(edit->ColorFocus()->OldColorFont(), 0u);
    EXPECT_EQ(edit->SpeedButton(), nullptr);
    // Placed in a window: the three-dimensional look is off.
    EXPECT_FALSE(edit->Ctl3D());
}

// Plain test without the shown window: Ctl3D is on while the edit has no parent and goes off as
// soon as a parent is set.
TEST(DBEditPlacing, PlacingTheEditSwitchesTheThreeDimensionalLookOff) {
    QWidget parent;
    TDBEditKelo edit;
    EXPECT_TRUE(edit.Ctl3D());
    edit.setParent(&parent);
    EXPECT_FALSE(edit.Ctl3D());
    edit.setParent(nullptr);
}

TEST_F(DBEditTest, KindsAndDecimalsAreWrittenByName) {
    // setProperty returns true only for a declared property that took the value, so these ASSERTs
    // also prove that Tipo and Decimais can be written by name.
    ASSERT_TRUE(edit->setProperty("Tipo", QVariant::fromValue(TDBEditKelo::tpValor)));
    ASSERT_TRUE(edit->setProperty("Decimais", 2));
    EXPECT_EQ(edit->Tipo(), TDBEditKelo::tpValor);
    EXPECT_EQ(edit->property("Decimais").toInt(), 2);
    // An ordinal past the kinds is no kind.
    edit->setProperty("Tipo", 11);
    EXPECT_EQ(edit->Tipo(), TDBEditKelo::tpValor);
}

// Row for the Tipo-change test: maxLength is expected after the change from the default 0, and
// narrowWidth is the width a 200-wide edit in 8-point Courier New takes afterwards.
struct KindCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    int maxLength; // after the write, from 0
    int narrowWidth;
};

// Lets gtest print a row by its name and Tipo instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind);
}

class DBEditKindTest : public DBEditTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DBEditKindTest, TheKindBringsLengthAndNarrowWidth) {
    const KindCase& c = GetParam();
    // Width of the fixture's edit, which keeps its default font; it must not change when the Tipo
    // does.
    const int width = edit->width();

    edit->setTipo(c.kind);
    EXPECT_EQ(edit->MaxLength(), c.maxLength);
    EXPECT_EQ(edit->width(), width) << "only a narrow edit changes its width";

    // Narrow: flat, Courier New, 8 points.
    TDBEditKelo narrow(&window);
    narrow.setFont(QFont(u("Courier New"), 8));
    narrow.resize(200, 24);
    narrow.setTipo(c.kind);
    EXPECT_EQ(narrow.MaxLength(), c.maxLength);
    // Rows for tpCodigo, tpValor and tpHora expect 200, the width set by resize just above, so
    // those Tipos touch neither length nor width.
    EXPECT_EQ(narrow.width(), c.narrowWidth);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DBEditKindTest,
                         ::testing::Values(KindCase{"CpfCnpj", TDBEditKelo::tpCpfCnpj, 14, 130},
                                           KindCase{"Cep", TDBEditKelo::tpCep, 9, 67},
                                           KindCase{"Data", TDBEditKelo::tpData, 10, 74},
                                           KindCase{"Placa", TDBEditKelo::tpPlaca, 8, 64},
                                           KindCase{"Telefone", TDBEditKelo::tpTelefone, 14, 103},
                                           KindCase{"CodigoKeepsLengthAndWidth", TDBEditKelo::tpCodigo, 0,
                                                    200},
                                           KindCase{"ValorKeepsLengthAndWidth", TDBEditKelo::tpValor, 0, 200},
                                           KindCase{"HoraKeepsLengthAndWidth", TDBEditKelo::tpHora, 0, 200}),
                         rowName);

// One point more than the narrow font is enough to keep the width at 200. The length of tpCep is
// still applied: 9.
TEST_F(DBEditTest, OnlyAnotherFontThanFlatCourierEightKeepsTheWidth) {
    edit->setFont(QFont(u("Courier New"), 9));
    edit->resize(200, 24);
    edit->setTipo(TDBEditKelo::tpCep);
    EXPECT_EQ(edit->width(), 200);
    EXPECT_EQ(edit->MaxLength(), 9);
}

// Writing the Tipo it already has does not apply the length again, so a hand-set 20 survives the
// second setTipo.
TEST_F(DBEditTest, TheSameKindAgainChangesNothing) {
    edit->setTipo(TDBEditKelo::tpCep);
    edit->setMaxLength(20);
    edit->setTipo(TDBEditKelo::tpCep);
    EXPECT_EQ(edit->MaxLength(), 20);
}

// Decimais written under tpString survive the change to tpValor and are reset to 0 by the change
// to tpData.
TEST_F(DBEditTest, DecimalsStayForAValueAndGoForADate) {
    edit->setTipo(TDBEditKelo::tpString);
    edit->setDecimais(3);
    edit->setTipo(TDBEditKelo::tpValor);
    EXPECT_EQ(edit->Decimais(), 3);
    edit->setTipo(TDBEditKelo::tpData);
    EXPECT_EQ(edit->Decimais(), 0);
}

struct DecimalsCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    bool refused;
};

void PrintTo(const DecimalsCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind);
}

class DBEditDecimalsTest : public DBEditTest, public ::testing::WithParamInterface<DecimalsCase> {};

TEST_P(DBEditDecimalsTest, DecimalsOnlyWhereTheKindTakesThem) {
    const DecimalsCase& c = GetParam();
    edit->setTipo(c.kind);
    // As the two branches compare, errorOf gives the message when the call raises an error and
    // std::nullopt when it does not.
    const auto error = errorOf([&] { edit->setDecimais(2); });
    if (c.refused) {
        EXPECT_EQ(error, u("Impossível definir casas decimais com os tipos tpCodigo, tpPlaca, tpCpfCnpj, "
                           "tpTelefone, tpCep ou tpData"));
        // A refused write leaves the 0 that the edit had before it.
        EXPECT_EQ(edit->Decimais(), 0);
    } else {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(edit->Decimais(), 2);
    }
    // Zero is accepted for every kind.
    EXPECT_EQ(errorOf([&] { edit->setDecimais(0); }), std::nullopt);
}

// Six rows refuse and three accept. The six are exactly the Tipos named in the expected message.
INSTANTIATE_TEST_SUITE_P(Kinds, DBEditDecimalsTest,
                         ::testing::Values(DecimalsCase{"Codigo", TDBEditKelo::tpCodigo, true},
                                           DecimalsCase{"CpfCnpj", TDBEditKelo::tpCpfCnpj, true},
                                           DecimalsCase{"Cep", TDBEditKelo::tpCep, true},
                                           DecimalsCase{"Data", TDBEditKelo::tpData, true},
                                           DecimalsCase{"Placa", TDBEditKelo::tpPlaca, true},
                                           DecimalsCase{"Telefone", TDBEditKelo::tpTelefone, true},
                                           DecimalsCase{"String", TDBEditKelo::tpString, false},
                                           DecimalsCase{"Valor", TDBEditKelo::tpValor, false},
                                           DecimalsCase{"Hora", TDBEditKelo::tpHora, false}),
                         rowName);

// ---- typing and the key filters ---------------------------------------------------------------------

struct TypingCase {
    // Row for the typing test: the Tipo and Decimais to set, the text already there, the keys
    // typed one by one, and the text expected afterwards.
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    int decimais;
    const char* before;
    bool selectAll; // all of `before` selected when typing starts; else the caret at its end
    const char* keys;
    const char* expected;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.decimais, c.before, c.selectAll, c.keys);
}

class DBEditTypingTest : public DBEditTest, public ::testing::WithParamInterface<TypingCase> {};

// setDecimais runs for every row, so rows whose Tipo refuses decimals use 0, the one value any
// Tipo accepts.
TEST_P(DBEditTypingTest, FiltersWhatIsTyped) {
    const TypingCase& c = GetParam();
    edit->setTipo(c.kind);
    edit->setDecimais(c.decimais);
    typeInto(u(c.before));
    // typeInto leaves the caret at the end; selectAll makes the typed keys replace the old text
    // instead.
    if (c.selectAll)
        edit->selectAll();
    QTest::keyClicks(edit, u(c.keys));
    EXPECT_EQ(edit->text(), u(c.expected));
    // Filtering a key shows no message box; a refused character just disappears.
    EXPECT_TRUE(messages().isEmpty());
}

// Worked rows: for tpCep, "123456" gets the hyphen after the fifth digit, giving "12345-6". Ten
// digits stop at "12345-678", the 9 characters of the tpCep length. For the key, "520604" stays,
// places 7 to 18 "abcdefghijkl" become capitals, and "mn" at 19 and 20 stay small.
INSTANTIATE_TEST_SUITE_P(
    Filters, DBEditTypingTest,
    ::testing::Values(
        TypingCase{"ValorPointBecomesComma", TDBEditKelo::tpValor, 2, "", false, "12.34", "12,34"},
        TypingCase{"CodigoOnlyDigits", TDBEditKelo::tpCodigo, 0, "", false, "1,2.3a4 -", "1234"},
        TypingCase{"CpfCnpjDigitsAndCapitals", TDBEditKelo::tpCpfCnpj, 0, "", false, "1a.2-3 ", "1A23"},
        // The key's field filters nothing; a letter of the emitter's CNPJ (7th to 18th place) is a capital.
        TypingCase{"ChaveCapitalsInTheEmittersCnpj", TDBEditKelo::tpChaveNFe, 0, "", false,
                   "520604abcdefghijklmn1", "520604ABCDEFGHIJKLmn1"},
        TypingCase{"CepHyphenAfterFive", TDBEditKelo::tpCep, 0, "", false, "123456", "12345-6"},
        TypingCase{"CepStopsAtItsLength", TDBEditKelo::tpCep, 0, "", false, "1234567890", "12345-678"},
        TypingCase{"CepAllSelectedStartsAgain", TDBEditKelo::tpCep, 0, "12345-678", true, "9", "9"},
        TypingCase{"DataSlashesAsTyped", TDBEditKelo::tpData, 0, "", false, "25122018", "25/12/2018"},
        TypingCase{"PlacaFormsAsTyped", TDBEditKelo::tpPlaca, 0, "", false, "abc1234", "ABC-1234"},
        TypingCase{"StringTakesAnythingAsTyped", TDBEditKelo::tpString, 0, "", false, "a,B.1/", "a,B.1/"},
        TypingCase{"TelefoneUnfiltered", TDBEditKelo::tpTelefone, 0, "", false, "(11) x", "(11) x"},
        TypingCase{"HoraUnfiltered", TDBEditKelo::tpHora, 0, "", false, "1a:3", "1a:3"}),
    rowName);

// With "ABC" typed, a digit is refused both with the caret at position 1 and with a selection over
// the letters; only the caret after the letters lets a digit in.
TEST_F(DBEditTest, APlateDigitAfterTheLettersNeedsTheCaretAtTheEnd) {
    edit->setTipo(TDBEditKelo::tpPlaca);
    typeInto(u("ABC"));
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text(), u("ABC"));
    edit->setSelection(1, 2);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text(), u("ABC"));
}

// Each part sets its own Tipo and text, so the clipboard and text from the part before do not
// carry over.
TEST_F(DBEditTest, ControlKeysMeetTheFilterToo) {
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A code field swallows Ctrl+C: nothing is copied.
    edit->setTipo(TDBEditKelo::tpCodigo);
    clipboard->setText(u("before"));
    typeInto(u("123"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    // The clipboard still holds what was put there first, so the Ctrl+C chord never reached the
    // copy.
    EXPECT_EQ(clipboard->text(), u("before"));

    // A CPF/CNPJ field swallows Ctrl+V but lets DEL (Ctrl+Backspace) through.
    edit->setTipo(TDBEditKelo::tpCpfCnpj);
    clipboard->setText(u("456"));
    typeInto(u("123"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(edit->text(), u("123"));
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    // Ctrl+Backspace with the caret at the end of "123" empties the field.
    EXPECT_EQ(edit->text(), QString());

    // An unfiltered field pastes, within its length.
    edit->setTipo(TDBEditKelo::tpString);
    edit->setMaxLength(5);
    clipboard->setText(u("abcdefgh"));
    typeInto(u("12"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    // MaxLength 5 with "12" already there leaves room for three characters, so only "abc" of the
    // eight on the clipboard is pasted.
    EXPECT_EQ(edit->text(), u("12abc"));
}

// Offset 13 in "12.ABC.345/01DE-35" is the 'D'. Skipping the two dots and the slash, it is the
// 11th character of the number, so typing 'f' replaces it with 'F'. Offset 16 is '3', the 13th
// character of the number, and 'g' typed there is refused.
TEST_F(DBEditTest, ALetterTakesItsPlaceInTheNumberNotInTheLaidOutText) {
    edit->setTipo(TDBEditKelo::tpCpfCnpj);
    edit->setMaxLength(18); // room for the laid-out number
    typeInto(u("12.ABC.345/01DE-35"));
    // The 16th character shown is the 11th of the number: a letter may stand there.
    edit->setSelection(13, 1);
    QTest::keyClicks(edit, u("f"));
    EXPECT_EQ(edit->text(), u("12.ABC.345/01FE-35"));
    // The 17th shown is the first check digit.
    edit->setSelection(16, 1);
    QTest::keyClicks(edit, u("g"));
    EXPECT_EQ(edit->text(), u("12.ABC.345/01FE-35"));
}

// setText keeps all six characters despite MaxLength 3, while typing stops at the length: "12"
// plus "345" gives "123".
TEST_F(DBEditTest, TextSetByTheProgramIsNotCutToTheLength) {
    edit->setMaxLength(3);
    edit->setText(u("123456"));
    EXPECT_EQ(edit->text(), u("123456"));
    typeInto(u("12"));
    QTest::keyClicks(edit, u("345"));
    EXPECT_EQ(edit->text(), u("123"));
}

namespace {
// The typed input of the key rows in capitals. Its 7th to 20th characters are the same
// alphanumeric number used in the CPF/CNPJ rows.
const char* const AlphaKey = "52060412ABC34501DE35550120000007800267301612";
}

// Row for the paste test: the Tipo, the clipboard text and the text the empty edit should hold
// after the paste.
struct PasteCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    const char* clipboard;
    const char* expected;
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.clipboard);
}

class DBEditPasteTest : public DBEditTest, public ::testing::WithParamInterface<PasteCase> {};

// The edit starts empty with the caret at the end, so the whole pasted result shows in text().
TEST_P(DBEditPasteTest, PastesWhatTheKindTakes) {
    const PasteCase& c = GetParam();
    edit->setTipo(c.kind);
    QGuiApplication::clipboard()->setText(u(c.clipboard));
    typeInto(QString());
    // Shift+Insert: Ctrl+V is a character that the CPF/CNPJ filter swallows.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(edit->text(), u(c.expected));
    // The paste filters the clipboard text for the edit without writing the filtered form back to
    // the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u(c.clipboard)) << "the clipboard stays as it was";
}

// The laid-out CNPJ is 18 characters, but without its dots, slash and hyphen it is the 14 that fit
// the tpCpfCnpj length. In the string row each "\r\n" or "\n" becomes one space, and the trailing
// "\r\n" leaves nothing behind: "abc def ghi".
INSTANTIATE_TEST_SUITE_P(
    Kinds, DBEditPasteTest,
    ::testing::Values(
        // Laid out it is longer than the field; its characters fit.
        PasteCase{"CnpjLaidOutTakenWhole", TDBEditKelo::tpCpfCnpj, "11.222.333/0001-81", "11222333000181"},
        PasteCase{"StringLineEndsBecomeSpaces", TDBEditKelo::tpString, "abc\r\ndef\nghi\r\n", "abc def ghi"}),
    rowName);

// ---- the leaving keys --------------------------------------------------------------------------------

struct LeavingKeyCase {
    // Row for the leaving-key tests: the key and the modifiers pressed with it, and where the
    // focus should go.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int moves; // where the focus goes when the key is let through: +1 the next field, -1 the one before, 0 stays
};

void PrintTo(const LeavingKeyCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.key, c.modifiers.toInt());
}

class DBEditLeavingKeyTest : public DBEditTest, public ::testing::WithParamInterface<LeavingKeyCase> {};

// Three spaces count as blank for a required field. The key is refused, the message is shown once,
// the focus stays and the whole text is selected.
TEST_P(DBEditLeavingKeyTest, ARequiredBlankFieldKeepsTheFocus) {
    edit->Requerido()->setRequerido(true);
    // The modifier held with the key comes first as a key of its own.
    QList<int> seen;
    // The handler takes the key by reference and records each key it sees, so the test can tell
    // whether the leaving key got this far.
    edit->setOnKeyDown([&](QObject*, int& key, Qt::KeyboardModifiers) { seen << key; });
    typeInto(u("   "));
    QTest::keyClick(edit, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!!!")});
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), u("   "));
    EXPECT_FALSE(seen.contains(GetParam().key)) << "a refused key reaches no key-down event";
}

// Without Requerido, even an empty field lets the key reach the handler. Tab and Shift+Tab move
// the focus; Enter, keypad Enter and Down leave it in the edit.
TEST_P(DBEditLeavingKeyTest, AFieldNotRequiredLetsTheKeyThrough) {
    QList<int> seen;
    edit->setOnKeyDown([&](QObject*, int& key, Qt::KeyboardModifiers) { seen << key; });
    typeInto(QString());
    QTest::keyClick(edit, GetParam().key, GetParam().modifiers);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(seen.contains(GetParam().key));
    const int moves = GetParam().moves;
    EXPECT_EQ(QApplication::focusWidget(), moves > 0 ? after : moves < 0 ? before : edit);
}

// Shift+Tab arrives as Key_Backtab with Shift held, which is how the row sends it.
INSTANTIATE_TEST_SUITE_P(Keys, DBEditLeavingKeyTest,
                         ::testing::Values(LeavingKeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, 1},
                                           LeavingKeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, -1},
                                           LeavingKeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 0},
                                           LeavingKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::NoModifier, 0},
                                           LeavingKeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 0}),
                         rowName);

// Row for the check test: the Tipo, the text typed, the message expected (or acceptance), and the
// text expected after Enter.
struct CheckCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    const char* text;
    const char* message; // nullptr: accepted
    const char* after;   // the text after the key
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.text);
}

class DBEditCheckTest : public DBEditTest, public ::testing::WithParamInterface<CheckCase> {};

// On a refusal the text is both laid out and selected whole. On acceptance it is laid out, e.g.
// "11144477735" becomes "111.444.777-35".
TEST_P(DBEditCheckTest, EnterChecksARequiredField) {
    const CheckCase& c = GetParam();
    edit->setTipo(c.kind);
    edit->Requerido()->setRequerido(true);
    typeInto(u(c.text));
    QTest::keyClick(edit, Qt::Key_Return);
    if (c.message) {
        EXPECT_EQ(messages(), QStringList{u(c.message)});
        EXPECT_EQ(edit->selectedText(), u(c.after));
    } else {
        EXPECT_TRUE(messages().isEmpty());
    }
    EXPECT_EQ(edit->text(), u(c.after));
}

// The "Zeros" row shows that a refused number is still laid out: eleven zeros become
// "000.000.000-00" and the message follows. The alphanumeric rows are capitalised before laying
// out, as "12abc34501de35" becoming "12.ABC.345/01DE-35" shows.
INSTANTIATE_TEST_SUITE_P(
    Checks, DBEditCheckTest,
    ::testing::Values(
        CheckCase{"CpfFormatted", TDBEditKelo::tpCpfCnpj, "11144477735", nullptr, "111.444.777-35"},
        CheckCase{"CnpjFormatted", TDBEditKelo::tpCpfCnpj, "11222333000181", nullptr, "11.222.333/0001-81"},
        // The check digits of a repeated digit compute, yet the number is refused.
        CheckCase{"RepeatedOnes", TDBEditKelo::tpCpfCnpj, "111.111.111-11", "CPF/CNPJ Inválido. Verifique!!!",
                  "111.111.111-11"},
        CheckCase{"Zeros", TDBEditKelo::tpCpfCnpj, "00000000000", "CPF/CNPJ Inválido. Verifique!!!",
                  "000.000.000-00"},
        CheckCase{"WrongDigit", TDBEditKelo::tpCpfCnpj, "11144477736", "CPF/CNPJ Inválido. Verifique!!!",
                  "111.444.777-36"},
        CheckCase{"AlphaCnpjFormatted", TDBEditKelo::tpCpfCnpj, "12abc34501de35", nullptr,
                  "12.ABC.345/01DE-35"},
        CheckCase{"AlphaCnpjWrongDigit", TDBEditKelo::tpCpfCnpj, "12ABC34501DE36",
                  "CPF/CNPJ Inválido. Verifique!!!", "12.ABC.345/01DE-36"},
        CheckCase{"AlphaCnpjLetterInACheckDigit", TDBEditKelo::tpCpfCnpj, "12ABC34501DEA5",
                  "CPF/CNPJ Inválido. Verifique!!!", "12.ABC.345/01DE-A5"},
        // Eleven characters make a CPF, and a CPF holds no letter.
        CheckCase{"ElevenWithALetterIsNoCpf", TDBEditKelo::tpCpfCnpj, "5299822472A",
                  "CPF/CNPJ Inválido. Verifique!!!", "529.982.247-2A"},
        // Its digits are all ones, but its letter makes it no repeated number.
        CheckCase{"OnesAndALetter", TDBEditKelo::tpCpfCnpj, "11111A11111111", nullptr, "11.111.A11/1111-11"},
        CheckCase{"DateWrittenInTheShortForm", TDBEditKelo::tpData, "1/2/2018", nullptr, "01/02/2018"},
        CheckCase{"NoSuchDate", TDBEditKelo::tpData, "31/02/2018", "Data inválida. Verifique!!!",
                  "31/02/2018"},
        CheckCase{"StringAnyText", TDBEditKelo::tpString, "x", nullptr, "x"}),
    rowName);

// The handler records the key before changing it. Setting it to 0 drops the 'a', so typing "ab"
// leaves "b". Turning Return into Tab makes the edit move on, even though Enter alone would keep
// the focus.
TEST_F(DBEditTest, AKeyDownEventMayClearOrChangeTheKey) {
    int seen = 0;
    edit->setOnKeyDown([&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, edit);
        seen = key;
        if (key == Qt::Key_A)
            key = 0;
        else if (key == Qt::Key_Return)
            key = Qt::Key_Tab;
    });
    typeInto(QString());
    QTest::keyClicks(edit, u("ab"));
    EXPECT_EQ(edit->text(), u("b"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(seen, int(Qt::Key_Return));
    EXPECT_TRUE(after->hasFocus()) << "the edit handled the Tab the event made of the Enter";
}

// ---- F4 and the speed button -------------------------------------------------------------------------

TEST_F(DBEditTest, F4ClicksAVisibleSpeedButtonOnly) {
    auto* button = new QToolButton(&window);
    button->setGeometry(170, 50, 24, 24);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    edit->setSpeedButton(button);
    typeInto(QString());

    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(clicks, 1);
    button->hide();
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
}

// Assigning nullptr leaves the old button in place. Only the button's destruction clears it, after
// which F4 does nothing and raises no message.
TEST_F(DBEditTest, TheSpeedButtonIsForgottenWhenDestroyedButNotByAssigningNone) {
    auto* button = new QToolButton(&window);
    edit->setSpeedButton(button);
    edit->setSpeedButton(nullptr);
    EXPECT_EQ(edit->SpeedButton(), button);
    delete button;
    EXPECT_EQ(edit->SpeedButton(), nullptr);
    typeInto(QString());
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_TRUE(messages().isEmpty());
}

// ---- colours and entering ----------------------------------------------------------------------------

TEST_F(DBEditTest, RequiredColoursStayWhenTheFlagGoesOff) {
    const relogio::TColor color = edit->Color();
    edit->Requerido()->setColor(relogio::clRed);
    EXPECT_EQ(edit->Color(), color) << "nothing is applied while the flag is off";
    edit->Requerido()->setColor(0x00D7FFFF);
    edit->Requerido()->setRequerido(true);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlue);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 255, 215));
    edit->Requerido()->setRequerido(false);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlue);
}

// Entering applies the ColorFocus colours over the required ones, and leaving puts back the
// colours the edit had at the moment it was entered.
TEST_F(DBEditTest, FocusColoursRestoreWhatTheEditHadOnEntering) {
    edit->Requerido()->setRequerido(true);
    focus(edit);
    EXPECT_EQ(edit->Color(), relogio::clMoneyGreen);
    EXPECT_EQ(edit->FontColor(), relogio::clBlack);
    focus(after);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlue);

    // Taken again on every entry: a colour set between two visits is the one restored.
    edit->setColor(relogio::clWhite);
    focus(edit);
    focus(after);
    EXPECT_EQ(edit->Color(), relogio::clWhite);
}

// A settings object given with setColorFocus replaces the default one, so its red is what entering
// applies. The object is parented to window, which deletes it.
TEST_F(DBEditTest, ReplacedSettingsAreTheOnesUsed) {
    auto* colours = new TEditKeloSetFocus(&window);
    colours->setColor(relogio::clRed);
    edit->setColorFocus(colours);
    focus(edit);
    EXPECT_EQ(edit->Color(), relogio::clRed);
    focus(after);
}

// Row for the enter test: the Tipo, the text set by the program, and the text expected after
// entering and after leaving.
struct EnterCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    const char* text;
    const char* entered;
    const char* left;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.text);
}

class DBEditEnterTest : public DBEditTest, public ::testing::WithParamInterface<EnterCase> {};

// The rows differ in when the layout happens. A CPF is laid out on entering, a phone number only
// on leaving, and a CPF/CNPJ too short to be one, such as "123.456", is emptied on entering.
TEST_P(DBEditEnterTest, EnteringAndLeavingLayTheTextOut) {
    const EnterCase& c = GetParam();
    edit->setTipo(c.kind);
    edit->setText(u(c.text));
    focus(edit);
    EXPECT_EQ(edit->text(), u(c.entered));
    focus(after);
    EXPECT_EQ(edit->text(), u(c.left));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DBEditEnterTest,
    ::testing::Values(
        EnterCase{"Cpf", TDBEditKelo::tpCpfCnpj, "11122233344", "111.222.333-44", "111.222.333-44"},
        EnterCase{"AlphaCnpjInCapitals", TDBEditKelo::tpCpfCnpj, "12abc34501de35", "12.ABC.345/01DE-35",
                  "12.ABC.345/01DE-35"},
        EnterCase{"CpfCnpjTooShortIsEmptied", TDBEditKelo::tpCpfCnpj, "123.456", "", ""},
        EnterCase{"Telefone", TDBEditKelo::tpTelefone, "1133334444", "1133334444", "(11) 3333-4444"},
        EnterCase{"StringUntouched", TDBEditKelo::tpString, "11122233344", "11122233344", "11122233344"}),
    rowName);

// ---- typed values ------------------------------------------------------------------------------------

TEST_F(DBEditTest, FloatsWithDecimalsAreRightAligned) {
    edit->setTipo(TDBEditKelo::tpValor);
    edit->setMaxLength(10);
    edit->setDecimais(2);
    edit->setAsFloat(3.5);
    EXPECT_EQ(edit->text(), u("      3,50"));

    edit->setText(u("1,234"));
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 1.23);
    EXPECT_EQ(edit->text(), u("      1,23"));

    edit->setText(u("abc"));
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 0.0);
    EXPECT_EQ(edit->text(), u("      0,00"));
}

// With no decimals the value takes the shortest general form, with a comma, and no padding even
// with MaxLength 10. 1e20 becomes "1E20" and reads back as the same value.
TEST_F(DBEditTest, FloatsWithoutDecimalsTakeTheGeneralForm) {
    edit->setTipo(TDBEditKelo::tpValor);
    edit->setMaxLength(10);
    edit->setAsFloat(1234.5);
    EXPECT_EQ(edit->text(), u("1234,5"));
    edit->setAsFloat(0.1);
    EXPECT_EQ(edit->text(), u("0,1"));
    edit->setAsFloat(1e20);
    EXPECT_EQ(edit->text(), u("1E20"));
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 1e20);
}

// With MaxLength 6, 42 gets four spaces of padding. Reading " 17 " gives 17 and rewrites it
// padded. "1,5" is no integer, so it reads as 0. With MaxLength 0 there is no padding at all.
TEST_F(DBEditTest, IntegersAreRightAlignedInTheMaximumLength) {
    edit->setMaxLength(6);
    edit->setAsInteger(42);
    EXPECT_EQ(edit->text(), u("    42"));
    edit->setAsInteger(-1234567);
    EXPECT_EQ(edit->text(), u("-1234567")) << "a longer number gets no spaces and is not cut";
    edit->setText(u(" 17 "));
    EXPECT_EQ(edit->AsInteger(), 17);
    EXPECT_EQ(edit->text(), u("    17"));
    edit->setText(u("1,5"));
    EXPECT_EQ(edit->AsInteger(), 0);
    EXPECT_EQ(edit->text(), u("     0"));
    edit->setMaxLength(0);
    edit->setAsInteger(42);
    EXPECT_EQ(edit->text(), u("42"));
}

struct AsStringCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    int decimais;
    const char* value;
    const char* text;
};

void PrintTo(const AsStringCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.decimais, c.value);
}

class DBEditAsStringTest : public DBEditTest, public ::testing::WithParamInterface<AsStringCase> {};

// setAsString parses the value as the Tipo's number and writes that number back, so AsString
// returns the padded form and not the string given.
TEST_P(DBEditAsStringTest, WritingTheStringGoesThroughTheNumberOfTheKind) {
    const AsStringCase& c = GetParam();
    edit->setTipo(c.kind);
    edit->setMaxLength(8);
    edit->setDecimais(c.decimais);
    edit->setAsString(u(c.value));
    EXPECT_EQ(edit->text(), u(c.text));
    EXPECT_EQ(edit->AsString(), u(c.text));
}

// Worked rows with length 8: "123" becomes five spaces and "123", "12a" becomes a padded "0", and
// "2,5" with two decimals becomes "    2,50". "x" with no decimals becomes a bare "0", the general
// form of the float test. A tpString value keeps its spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DBEditAsStringTest,
    ::testing::Values(AsStringCase{"Codigo", TDBEditKelo::tpCodigo, 0, "123", "     123"},
                      AsStringCase{"CodigoNoNumber", TDBEditKelo::tpCodigo, 0, "12a", "       0"},
                      AsStringCase{"Valor", TDBEditKelo::tpValor, 2, "2,5", "    2,50"},
                      AsStringCase{"ValorNoNumber", TDBEditKelo::tpValor, 0, "x", "0"},
                      AsStringCase{"StringAsItStands", TDBEditKelo::tpString, 0, " a b ", " a b "}),
    rowName);

// The 14:30 is dropped: both the text and the value read back hold the date alone. Reading
// "1/2/2018" also rewrites it in the two-digit form.
TEST_F(DBEditTest, DateTimeKeepsTheDateOnly) {
    const relogio::TDateTime christmas = relogio::encodeDateTime(QDate(2018, 12, 25), QTime(14, 30));
    edit->setAsDateTime(christmas);
    EXPECT_EQ(edit->text(), u("25/12/2018"));
    EXPECT_DOUBLE_EQ(edit->AsDateTime(), relogio::fromDate(QDate(2018, 12, 25)));

    edit->setText(u("1/2/2018"));
    EXPECT_DOUBLE_EQ(edit->AsDate(), relogio::fromDate(QDate(2018, 2, 1)));
    EXPECT_EQ(edit->text(), u("01/02/2018"));
    edit->setAsDate(christmas);
    EXPECT_EQ(edit->text(), u("25/12/2018"));
}

// Reading "14:30" rewrites it with seconds, and writing a date-time keeps only its time.
TEST_F(DBEditTest, TimesAreWrittenInTheLongForm) {
    edit->setText(u("14:30"));
    EXPECT_DOUBLE_EQ(edit->AsTime(), relogio::fromTime(QTime(14, 30)));
    EXPECT_EQ(edit->text(), u("14:30:00"));
    edit->setAsTime(relogio::encodeDateTime(QDate(2018, 12, 25), QTime(8, 5, 9)));
    EXPECT_EQ(edit->text(), u("08:05:09"));
}

struct ReaderFailureCase {
    const char* name;
    const char* text;
    // Pointer to the reader under test, so one test body can check the date, date-time and time
    // readers.
    relogio::TDateTime (TDBEditKelo::*read)();
    const char* message;
};

void PrintTo(const ReaderFailureCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.text);
}

class DBEditReaderFailureTest : public DBEditTest, public ::testing::WithParamInterface<ReaderFailureCase> {};

TEST_P(DBEditReaderFailureTest, AReaderRefusesAndSelectsTheField) {
    const ReaderFailureCase& c = GetParam();
    edit->setText(u(c.text));
    TDBEditKelo* target = edit;
    // The lambda captures the edit and the reader by value. A failed read raises the message and
    // also focuses the edit with its whole text selected.
    EXPECT_EQ(errorOf([target, read = c.read] { (target->*read)(); }), u(c.message));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), u(c.text));
}

INSTANTIATE_TEST_SUITE_P(Readers, DBEditReaderFailureTest,
                         ::testing::Values(ReaderFailureCase{"Date", "32/01/2018", &TDBEditKelo::AsDate,
                                                             "Data inválida. Verifique!!!"},
                                           ReaderFailureCase{"DateTime", "x", &TDBEditKelo::AsDateTime,
                                                             "Data inválida. Verifique!!!"},
                                           ReaderFailureCase{"Time", "25:00", &TDBEditKelo::AsTime,
                                                             "Hora inválida. Verifique!!!"}),
                         rowName);

// ---- bound to a model --------------------------------------------------------------------------------

class DBEditBoundTest : public DBEditTest {
protected:
    // One row and two columns, with column 1 mapped to the edit. setDataField comes before
    // toFirst, so the first load already fills the edit.
    void SetUp() override {
        DBEditTest::SetUp();
        model.setRowCount(1);
        model.setColumnCount(2);
        model.setData(model.index(0, 0), u("Kelo"));
        model.setData(model.index(0, 1), u("1133334444"));
        mapper.setModel(&model);
        edit->setDataField(&mapper, 1);
        mapper.toFirst();
    }

    QStandardItemModel model;
    QDataWidgetMapper mapper;
};

// Typing "5" over the selection and then leaving the edit writes "5" back into column 1.
TEST_F(DBEditBoundTest, TheFieldIsReadAndWrittenBack) {
    EXPECT_EQ(edit->text(), u("1133334444"));
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, u("5"));
    focus(after);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u("5"));
}

// Leaving lays the phone number out before the mapper takes it, so the model gets "(11) 3333-4444"
// and not the bare digits.
TEST_F(DBEditBoundTest, AFieldFormattedOnLeavingIsWrittenFormatted) {
    edit->setTipo(TDBEditKelo::tpTelefone);
    focus(edit);
    focus(after);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u("(11) 3333-4444"));
}

// The refused Tab keeps the focus, so the cleared text never reaches the model, which still holds
// the number.
TEST_F(DBEditBoundTest, TabOnARequiredBlankFieldIsRefusedBeforeTheMapperTakesIt) {
    edit->Requerido()->setRequerido(true);
    focus(edit);
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!!!")});
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u("1133334444"));
}

// An alphanumeric number typed or pasted over the field, then Tab on the required field: what the edit
// shows and what it writes back.
struct AlphaLeaveCase {
    const char* name;
    TDBEditKelo::TTipoEditKelo kind;
    bool pasted;
    const char* input;
    const char* expected;
};

void PrintTo(const AlphaLeaveCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.pasted, c.input);
}

class DBEditAlphaLeaveTest : public DBEditBoundTest, public ::testing::WithParamInterface<AlphaLeaveCase> {};

// The same number arrives in small letters, typed or pasted, and leaves in capitals both in the
// edit and in the model. In the pasted key row the trailing line end does not stop the check from
// passing.
TEST_P(DBEditAlphaLeaveTest, TheNumberIsWrittenInCapitals) {
    const AlphaLeaveCase& c = GetParam();
    edit->setTipo(c.kind);
    edit->Requerido()->setRequerido(true);
    focus(edit);
    edit->selectAll();
    if (c.pasted) {
        QGuiApplication::clipboard()->setText(u(c.input));
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_Shift);
    } else {
        QTest::keyClicks(edit, u(c.input));
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->text(), u(c.expected));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DBEditAlphaLeaveTest,
    ::testing::Values(AlphaLeaveCase{"CnpjTyped", TDBEditKelo::tpCpfCnpj, false, "12abc34501de35",
                                     "12.ABC.345/01DE-35"},
                      AlphaLeaveCase{"CnpjPasted", TDBEditKelo::tpCpfCnpj, true, "12.abc.345/01de-35",
                                     "12.ABC.345/01DE-35"},
                      AlphaLeaveCase{"KeyTyped", TDBEditKelo::tpChaveNFe, false,
                                     "52060412abc34501de35550120000007800267301612", AlphaKey},
                      AlphaLeaveCase{"KeyPasted", TDBEditKelo::tpChaveNFe, true,
                                     "52060412abc34501de35550120000007800267301612\r\n", AlphaKey}),
    rowName);

// Binding column 0 shows "Kelo". setDataField(nullptr, 0) removes the mapping: a later toFirst no
// longer changes the edit, and mappedSection reports -1.
TEST_F(DBEditBoundTest, AnotherFieldUnbinds) {
    edit->setDataField(&mapper, 0);
    mapper.toFirst();
    EXPECT_EQ(edit->text(), u("Kelo"));
    edit->setDataField(nullptr, 0);
    model.setData(model.index(0, 0), u("other"));
    mapper.toFirst();
    EXPECT_EQ(edit->text(), u("Kelo"));
    EXPECT_EQ(mapper.mappedSection(edit), -1);
}
