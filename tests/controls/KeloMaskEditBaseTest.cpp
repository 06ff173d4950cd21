// The masked edit as a widget: typing, paste, Enter and Down checks, emptiness, focus and errors.
#include "KeloMaskEditBase.h"
#include "KeloBase.h"
#include "KeloTestWindow.h"
#include "RowName.h"
#include "RowPrinter.h"

#include "DateTime.h"
#include "Error.h"
#include "ErrorOf.h"
#include "TestText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>

using relogio::testing::rowName;
using namespace kelo;
using kelo::testing::KeloWindowTest;
using relogio::testing::errorOf;

namespace {

using relogio::testing::u;

} // namespace

// ---- typing and the key filters -------------------------------------------------------------------

struct TypingCase {
    const char* name;
    TKeloTipoEdit kind;
    int maxLength; // -1: the kind's default
    // Decimal places for the kinds that take them; only the two tpValor rows give anything but 0.
    int decimais;
    const char* before; // text in the field when typing starts, all of it selected when selectAll, else the
                        // caret at its end
    bool selectAll;
    const char* keys;
    const char* expected;
};

// Prints a row's inputs when gtest reports a parameter; the expected text is left out, since the
// failed EXPECT_EQ already shows both sides.
void PrintTo(const TypingCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.maxLength, c.decimais, c.before, c.selectAll, c.keys);
}

class TypingTest : public KeloWindowTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, FiltersWhatIsTyped) {
    const TypingCase& c = GetParam();
    makeField(c.kind, c.decimais, c.maxLength);
    // The starting text goes in before the field takes focus; then either all of it is selected,
    // so the first key replaces it, or the caret goes to its end, so the keys are appended.
    edit->setText(u(c.before));
    focus(edit);
    if (c.selectAll)
        edit->selectAll();
    else
        edit->end(false);
    // Each character goes through the key filters one at a time, so a refused key is dropped and
    // typing carries on with the next.
    QTest::keyClicks(edit, u(c.keys));
    EXPECT_EQ(edit->text(), u(c.expected));
    // Filtering is silent: a swallowed key never raises a message.
    EXPECT_TRUE(messages().isEmpty());
}

// Worked cases: HoraMaxLength8 runs "143000" out to "14:30:00", while the default limit of 5 stops
// at "14:30". In ValorLastPlacesReserved a limit of 6 with 2 decimals and the comma leaves 3
// places for the whole part, so "4" and "5" are refused and ",67" still fits. In the key row the
// leading "a" and the "y" are swallowed, while "abc" and "de" are kept as capitals.
INSTANTIATE_TEST_SUITE_P(
    Filters, TypingTest,
    ::testing::Values(
        TypingCase{"HoraMaxLength8", tpHora, 8, 0, "", false, "143000", "14:30:00"},
        TypingCase{"HoraDefaultStopsAtMinutes", tpHora, -1, 0, "", false, "143000", "14:30"},
        TypingCase{"ValorPointBecomesComma", tpValor, -1, 2, "", false, "1.5", "1,5"},
        TypingCase{"ValorLastPlacesReserved", tpValor, 6, 2, "", false, "12345,67", "123,67"},
        TypingCase{"CodigoOnlyDigits", tpCodigo, -1, 0, "", false, "1,2.3a4", "1234"},
        TypingCase{"PlacaFormsAsTyped", tpPlaca, -1, 0, "", false, "abc1234", "ABC-1234"},
        TypingCase{"PlacaAllSelectedStartsAgain", tpPlaca, -1, 0, "ABC-1234", true, "x", "X"},
        TypingCase{"DataFormsAsTyped", tpData, -1, 0, "", false, "25122018", "25/12/2018"},
        TypingCase{"CompetenciaFormsAsTyped", tpCompetencia, -1, 0, "", false, "122018", "12/2018"},
        TypingCase{"CepFormsAsTyped", tpCep, -1, 0, "", false, "12345678", "12345-678"},
        TypingCase{"CpfCnpjDigitsAndCapitals", tpCpfCnpj, -1, 0, "", false, "1a.2-3", "1A23"},
        TypingCase{"ChaveLettersOnlyInTheEmittersCnpj", tpChaveNFe, -1, 0, "", false,
                   "a52060412abc34501dey35", "52060412ABC34501DE35"},
        TypingCase{"DataHoraFormsAsTyped", tpDataHora, -1, 0, "", false, "251220181430", "25/12/2018 14:30"},
        TypingCase{"StringTakesAnythingInUpperCase", tpString, -1, 0, "", false, "a,b.1/", "A,B.1/"},
        TypingCase{"TelefoneTakesAnything", tpTelefone, -1, 0, "", false, "(11) x", "(11) X"}),
    rowName);

// A new edit is a free text field, and SomenteNumeros alone makes it keep only digits.
TEST_F(KeloWindowTest, SomenteNumerosFiltersEveryKind) {
    edit->setSomenteNumeros(true);
    focus(edit);
    QTest::keyClicks(edit, u("a1b2"));
    EXPECT_EQ(edit->text(), u("12"));
}

TEST_F(KeloWindowTest, CtrlCharactersOtherThanCopyPasteCutGoThroughTheFilter) {
    // The CPF/CNPJ filter swallows Ctrl+A, the date filter lets it select all.
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    edit->setText(u("123"));
    focus(edit);
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    // Ctrl+A was swallowed, so the caret that end(false) left at the end still has nothing
    // selected.
    EXPECT_FALSE(edit->hasSelectedText());

    // Changing the kind keeps "123" in the field, so the date filter's Ctrl+A has something to
    // select.
    edit->Configuracoes()->setTipoEdit(tpData);
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(edit->selectedText(), u("123"));
}

// Ctrl+V gets past the CPF/CNPJ filter, which refuses typed dots and dashes, and the formatted
// number is taken whole, punctuation and all, with no error.
TEST_F(KeloWindowTest, CtrlVReachesThePasteOfAFilteredField) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    QGuiApplication::clipboard()->setText(u("111.111.111-11"));
    focus(edit);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(edit->text(), u("111.111.111-11"));
    EXPECT_TRUE(messages().isEmpty());
}

// ---- focus, leaving and validation ----------------------------------------------------------------

TEST_F(KeloWindowTest, LeavingATimeFieldWritesItInTheLongForm) {
    edit->Configuracoes()->setTipoEdit(tpHora);
    focus(edit);
    QTest::keyClicks(edit, u("1430"));
    leave();
    // The field's limit binds typing only; the long form is longer than the default 5.
    EXPECT_EQ(edit->text(), u("14:30:00"));
    EXPECT_TRUE(messages().isEmpty());
}

// The message only appears on Enter, which validates; typing 25:00 is allowed because the filter
// checks characters, not the time they make.
TEST_F(KeloWindowTest, EnterOnAnImpossibleTimeReportsAndKeepsTheFieldSelected) {
    edit->setObjectName(u("edHora"));
    edit->Configuracoes()->setTipoEdit(tpHora);
    edit->setMaxLength(8);
    focus(edit);
    QTest::keyClicks(edit, u("2500"));
    ASSERT_EQ(edit->text(), u("25:00"));
    // The caret is sent to the end with nothing selected, so the full selection checked later can
    // only come from the refusal.
    edit->end(false);

    QTest::keyClick(edit, Qt::Key_Return);

    EXPECT_EQ(messages(), QStringList{u("Hora inválida. Verifique!")});
    // After a refusal the field keeps focus and its text, and the whole text is selected so the
    // user can type over it.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), u("25:00"));
    EXPECT_EQ(edit->selectedText(), u("25:00"));
    EXPECT_FALSE(edit->Validou());
}

// Down validates just as Enter does: the time is accepted and, with a limit of 8, written in the
// long form.
TEST_F(KeloWindowTest, EnterAndDownValidateAndTypingClearsValidou) {
    edit->Configuracoes()->setTipoEdit(tpHora);
    edit->setMaxLength(8);
    focus(edit);
    QTest::keyClicks(edit, u("0930"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(edit->Validou());
    EXPECT_EQ(edit->text(), u("09:30:00"));

    edit->end(false);
    // Any edit after a validation clears Validou, so a stale success never covers changed text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(edit->Validou());
    // The keypad Enter counts as Enter and validates again.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(edit->Validou());
    EXPECT_TRUE(messages().isEmpty());
}

// Leaving runs no validity check on the number: the text stays, focus moves on and nothing is
// reported. Only Enter checks it, and it keeps focus on a refusal.
TEST_F(KeloWindowTest, LeavingAnInvalidCpfIsSilentAndEnterThenReports) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    focus(edit);
    QTest::keyClicks(edit, u("11111111112"));
    leave();
    EXPECT_EQ(edit->text(), u("11111111112"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(other->hasFocus());

    focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("CPF/CNPJ inválido. Verifique!")});
    EXPECT_TRUE(edit->hasFocus());
}

// An empty field and one holding only spaces both pass when not required, and Validar leaves the
// text as it was.
TEST_F(KeloWindowTest, AnEmptyCpfFieldThatIsNotRequiredPassesValidation) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    for (const char* text : {"", "   "}) {
        edit->setText(u(text));
        edit->Validar();
        EXPECT_TRUE(edit->Validou()) << "'" << text << "'";
        EXPECT_EQ(edit->text(), u(text));
    }
    EXPECT_TRUE(messages().isEmpty());
}

// setAsString lays the number out; entering the field shows the bare digits, all selected, for
// editing, and leaving lays them out again.
TEST_F(KeloWindowTest, EnteringACpfFieldShowsTheBareDigitsSelected) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    edit->setAsString(u("11111111111"));
    ASSERT_EQ(edit->text(), u("111.111.111-11"));
    focus(edit);
    EXPECT_EQ(edit->text(), u("11111111111"));
    EXPECT_EQ(edit->selectedText(), u("11111111111"));
    leave();
    EXPECT_EQ(edit->text(), u("111.111.111-11"));
}

// Leaving never checks the required rule; only Validar or Enter do.
TEST_F(KeloWindowTest, LeavingARequiredEmptyFieldIsSilent) {
    edit->Configuracoes()->Requerido()->setRequerido(true);
    focus(edit);
    leave();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(other->hasFocus());
}

// A blank telephone is not an empty string but the mask layout, and IsEmpty counts that layout as
// empty.
TEST_F(KeloWindowTest, RequiredTelephoneWithTheEmptyLayoutIsEmpty) {
    edit->Configuracoes()->setTipoEdit(tpTelefone);
    edit->setAsString(QString());
    ASSERT_EQ(edit->text(), u("(  )     - "));
    edit->Configuracoes()->Requerido()->setRequerido(true);
    EXPECT_TRUE(edit->IsEmpty());

    // Validar raises the error, and before that it gives the field focus and selects its text.
    EXPECT_EQ(errorOf([&] { edit->Validar(); }), u("Campo obrigatório. Favor preencher!"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

    // And by the Enter key, as a person reaches it.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!")});
    EXPECT_TRUE(edit->hasFocus());
}

// Before any text is written a code field is not empty; leaving writes "0", and a code of 0 counts
// as empty.
TEST_F(KeloWindowTest, RequiredCodeIsEmptyOnlyOnceItHoldsZero) {
    edit->Configuracoes()->setTipoEdit(tpCodigo);
    edit->Configuracoes()->Requerido()->setRequerido(true);
    EXPECT_FALSE(edit->IsEmpty());
    focus(edit);
    leave();
    EXPECT_EQ(edit->text(), u("0"));
    EXPECT_TRUE(edit->IsEmpty());
}

struct EmptyCase {
    TKeloTipoEdit kind;
    const char* text;
    // What IsEmpty must answer for that text in a field of that kind.
    bool empty;
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.kind, c.text);
}

class IsEmptyTest : public KeloWindowTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(IsEmptyTest, DependsOnTheKind) {
    // Each row builds a fresh field of its kind so no earlier text or kind carries over.
    makeField(GetParam().kind);
    edit->setText(u(GetParam().text));
    EXPECT_EQ(edit->IsEmpty(), GetParam().empty) << int(GetParam().kind) << " '" << GetParam().text << "'";
}

// Empty means exactly the kind's blank form: " 0 " for a code, the separators alone for CPF/CNPJ,
// the date layout with its full run of spaces, the telephone layout, a time of underscores, or
// white space for text. An empty code text, a date with one space missing and a time of spaces are
// not empty, and "0" is text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IsEmptyTest,
    ::testing::Values(EmptyCase{tpCodigo, " 0 ", true}, EmptyCase{tpCodigo, "", false},
                      EmptyCase{tpCpfCnpj, "..-", true}, EmptyCase{tpCep, "1", false},
                      EmptyCase{tpData, "  /  /    ", true}, EmptyCase{tpData, " /  /    ", false},
                      EmptyCase{tpTelefone, "(  )     - ", true}, EmptyCase{tpHora, "__:__", true},
                      EmptyCase{tpHora, "  :  ", false}, EmptyCase{tpString, "\t \n", true},
                      EmptyCase{tpString, "0", false}));

// The field sits on the second page while the first is shown, so it is not visible when Validar
// reports.
TEST_F(KeloWindowTest, AnErrorRevealsTheTabPageThatHoldsTheField) {
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(200, 20, 400, 200);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, u("Um"));
    tabs->addTab(second, u("Dois"));
    auto* field = new TKeloMaskEditBase(second);
    field->Configuracoes()->Requerido()->setRequerido(true);
    tabs->setCurrentWidget(first);
    tabs->show();
    ASSERT_FALSE(field->isVisible());

    EXPECT_EQ(errorOf([&] { field->Validar(); }), u("Campo obrigatório. Favor preencher!"));
    // The error brings the page that holds the field to the front and gives the field focus.
    EXPECT_EQ(tabs->currentWidget(), second);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(KeloWindowTest, AFieldUnderAHiddenPanelIsNotRevealedNorFocused) {
    // The panel stands on a page that is not shown: the hidden panel keeps the page from being revealed.
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(200, 20, 400, 200);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, u("Um"));
    tabs->addTab(second, u("Dois"));
    auto* panel = new QWidget(second);
    auto* field = new TKeloMaskEditBase(panel);
    field->Configuracoes()->Requerido()->setRequerido(true);
    // Showing and then hiding marks the panel as hidden on purpose, which is not the same in Qt as
    // a widget that was never shown.
    panel->show();
    panel->hide();
    tabs->setCurrentWidget(first);
    tabs->show();
    focus(other);
    EXPECT_EQ(errorOf([&] { field->Validar(); }), u("Campo obrigatório. Favor preencher!"));
    // Focus stays where it was and the first page stays current; only the error is raised.
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(tabs->currentWidget(), first);
}

// ---- paste --------------------------------------------------------------------------------------

enum class PasteWay { CtrlV, ShiftInsert, ContextMenu };

struct PasteCase {
    const char* name;
    TKeloTipoEdit kind;
    // A limit of 0 cuts nothing, as the StringUntouched row shows.
    int maxLength;
    const char* clipboard;
    // The text expected in the field after the paste, in the field's capitals where it has them.
    const char* text;          // in the field afterwards
    // The clipboard text expected afterwards, which the paste may rewrite into the form it took.
    const char* clipboardThen; // on the clipboard afterwards
    const char* message;       // nullptr: none
};

void PrintTo(const PasteCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.maxLength, c.clipboard);
}

class PasteTest : public KeloWindowTest, public ::testing::WithParamInterface<PasteCase> {
protected:
    // Pastes by one of three ways. After each shortcut a lone modifier key is clicked, which types
    // nothing.
    void paste(PasteWay way) {
        switch (way) {
        case PasteWay::CtrlV:
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Shift);
            break;
        case PasteWay::ShiftInsert:
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            QTest::keyClick(edit, Qt::Key_Control);
            break;
        case PasteWay::ContextMenu: {
            // The menu pops up without blocking; pick its paste entry as a person would.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            // sendEvent delivers the event at once, so the popup the field opens is already the
            // active popup on the next line.
            QCoreApplication::sendEvent(edit, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* pasteAction = nullptr;
            for (QAction* action : menu->actions()) {
                // The standard line edit menu labels its paste entry with a mnemonic, and there
                // may be a shortcut after it, so only the start is compared.
                if (action->text().startsWith(u("&Paste")))
                    pasteAction = action;
            }
            ASSERT_NE(pasteAction, nullptr);
            // The popup is closed before the entry fires, so the paste runs with no popup open and
            // focus back on the field.
            menu->close();
            pasteAction->trigger();
            break;
        }
        }
    }
};

TEST_P(PasteTest, RewritesTheClipboardForTheKind) {
    const PasteCase& c = GetParam();
    makeField(c.kind, 0, c.maxLength);
    focus(edit);
    // Each way starts over: messages cleared, field emptied and the clipboard refilled, since an
    // earlier paste may have rewritten it.
    for (PasteWay way : {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu}) {
        SCOPED_TRACE(int(way));
        dialogs.messages.clear();
        edit->setText(QString());
        QGuiApplication::clipboard()->setText(u(c.clipboard));
        paste(way);
        EXPECT_EQ(edit->text(), u(c.text));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u(c.clipboardThen));
        if (c.message)
            EXPECT_EQ(messages(), QStringList{u(c.message)});
        else
            EXPECT_TRUE(messages().isEmpty());
        // Whether taken or refused, the paste leaves focus in the field.
        EXPECT_TRUE(edit->hasFocus());
    }
}

// Worked cases: the telephone's digits "11987654321" are 11, cut to the first 10 for a limit of
// 10, and that cut text is put back on the clipboard. The plate goes in as "ABC-1234" while the
// clipboard gets "abc-1234", laid out but in its own case. A refused CPF leaves the field empty
// and the clipboard unchanged. With a limit of 5, "ab\ncd\nef" becomes "ab cd ef" and is cut to
// "ab cd".
INSTANTIATE_TEST_SUITE_P(
    Kinds, PasteTest,
    ::testing::Values(
        // Cleaned before the cut: the digits of a value too long even then are cut from the digits.
        PasteCase{"CodigoDigitsThenCut", tpCodigo, 10, "(11) 98765-4321", "1198765432", "1198765432",
                  nullptr},
        PasteCase{"PlacaFormattedInUpperCase", tpPlaca, 8, "abc1234", "ABC-1234", "abc-1234", nullptr},
        PasteCase{"CpfRefused", tpCpfCnpj, 14, "111.111.111-12", "", "111.111.111-12",
                  "CPF/CNPJ inválido. Verifique!"},
        PasteCase{"AlphaChaveInLowerCase", tpChaveNFe, 44, "52060412abc34501de35550120000007800267301612",
                  "52060412ABC34501DE35550120000007800267301612",
                  "52060412ABC34501DE35550120000007800267301612", nullptr},
        PasteCase{"StringInnerLineEndsThenCut", tpString, 5, "ab\ncd\nef", "AB CD", "ab cd", nullptr},
        PasteCase{"StringUntouched", tpString, 0, "abc", "ABC", "abc", nullptr}),
    rowName);

// What the user reads once a pasted value has been taken and the field left.
struct PasteLeaveCase {
    const char* name;
    TKeloTipoEdit kind;
    int decimais;
    const char* clipboard;
    // The text the field shows after the paste and the leave.
    const char* text;
};

void PrintTo(const PasteLeaveCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.decimais, c.clipboard);
}

class PasteLeaveTest : public KeloWindowTest, public ::testing::WithParamInterface<PasteLeaveCase> {};

// Pastes with Ctrl+V and then leaves, so the check sees the layout written on leaving.
TEST_P(PasteLeaveTest, ShowsThePastedValueWhole) {
    const PasteLeaveCase& c = GetParam();
    makeField(c.kind, c.decimais);
    focus(edit);
    QGuiApplication::clipboard()->setText(u(c.clipboard));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    leave();
    EXPECT_EQ(edit->text(), u(c.text));
    EXPECT_TRUE(messages().isEmpty());
}

// The mobile number loses the space after the area code and the landline keeps it. A spreadsheet
// cell's trailing CRLF is dropped, or turned into a space between lines, and the value cell is
// written with its 2 decimals as "12,50".
INSTANTIATE_TEST_SUITE_P(
    Kinds, PasteLeaveTest,
    ::testing::Values(PasteLeaveCase{"TelefoneMobile", tpTelefone, 0, "(11) 98765-4321", "(11)98765-4321"},
                      PasteLeaveCase{"TelefoneLandline", tpTelefone, 0, "(11) 3333-4444", "(11) 3333-4444"},
                      PasteLeaveCase{"CnpjLaidOut", tpCpfCnpj, 0, "11.222.333/0001-81", "11.222.333/0001-81"},
                      PasteLeaveCase{"AlphaCnpj", tpCpfCnpj, 0, "12.abc.345/01de-35", "12.ABC.345/01DE-35"},
                      PasteLeaveCase{"StringCell", tpString, 0, "ABC\r\nDEF", "ABC DEF"},
                      PasteLeaveCase{"ValorCell", tpValor, 2, "12,5\r\n", "12,50"}),
    rowName);

// With a limit of 6 and "ABCD" in the field there is room for 2 more, so only "XY" of "xyz" goes
// in, in capitals.
TEST_F(KeloWindowTest, PasteFillsOnlyTheRoomLeft) {
    edit->Configuracoes()->setTipoEdit(tpString);
    edit->setMaxLength(6);
    edit->setText(u("ABCD"));
    focus(edit);
    edit->end(false);
    QGuiApplication::clipboard()->setText(u("xyz"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(edit->text(), u("ABCDXY"));
}

// ---- alphanumeric CNPJ and NF-e keys ----------------------------------------------------------------

namespace {
// A 44-character NF-e key with letters among its digits, used in lower case as input and as it
// stands as the expected text.
const char* const AlphaKey = "52060412ABC34501DE35550120000007800267301612";
}

// The 14 characters "12abc34501de35" are laid out as a CNPJ on leaving, letters in capitals.
TEST_F(KeloWindowTest, AnAlphanumericCnpjTypedOrPastedIsLaidOutInCapitals) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    focus(edit);
    QTest::keyClicks(edit, u("12abc34501de35"));
    leave();
    EXPECT_EQ(edit->text(), u("12.ABC.345/01DE-35"));

    // Entering shows the bare number again, letters and all; a paste over it is laid out on leaving.
    focus(edit);
    // Entering selects the bare 14 characters, so the paste that follows replaces all of them.
    EXPECT_EQ(edit->selectedText(), u("12ABC34501DE35"));
    QGuiApplication::clipboard()->setText(u("a1.b2c.3d4/e5f6-68"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    leave();
    EXPECT_EQ(edit->text(), u("A1.B2C.3D4/E5F6-68"));
    EXPECT_TRUE(messages().isEmpty());
}

// Eleven characters with a letter among them are not taken as a CPF, so they are left as typed,
// only in capitals, and not laid out.
TEST_F(KeloWindowTest, ElevenCharactersWithALetterAreNoCpf) {
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj);
    focus(edit);
    QTest::keyClicks(edit, u("5299822472a"));
    leave();
    EXPECT_EQ(edit->text(), u("5299822472A")); // refused silently while leaving
    focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("CPF/CNPJ inválido. Verifique!")});
    // A refused number still counts as content, not as an empty field.
    EXPECT_FALSE(edit->IsEmpty());
}

// Typed in lower case, the key comes out in capitals after leaving.
TEST_F(KeloWindowTest, AnAlphanumericKeyTypedOrPastedIsKeptInCapitals) {
    edit->Configuracoes()->setTipoEdit(tpChaveNFe);
    focus(edit);
    QTest::keyClicks(edit, u(AlphaKey).toLower());
    leave();
    EXPECT_EQ(edit->text(), u(AlphaKey));

    edit->setCharCase(TKeloMaskEditBase::ecNormal); // the capitals come from the key's rules, not the case
    edit->setText(QString());
    focus(edit);
    QGuiApplication::clipboard()->setText(u(AlphaKey).toLower());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Shift);
    // The paste is capitalised at once, before any leave, even with the field's char case set to
    // normal.
    EXPECT_EQ(edit->text(), u(AlphaKey));
    leave();
    EXPECT_EQ(edit->text(), u(AlphaKey));
    // setAsString capitalises a lower-case key in the same way.
    edit->setAsString(u(AlphaKey).toLower());
    EXPECT_EQ(edit->text(), u(AlphaKey));
    EXPECT_TRUE(messages().isEmpty());
}

// ---- Enter in every kind ------------------------------------------------------------------------------

struct EnterCase {
    const char* name;
    TKeloTipoEdit kind;
    // -1 keeps the limit the kind brings; another value replaces it.
    int maxLength; // -1: the kind's default
    const char* keys;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.maxLength, c.keys);
}

class EnterTest : public KeloWindowTest, public ::testing::WithParamInterface<EnterCase> {};

// A valid Enter is not consumed by validation: QLineEdit still emits returnPressed and
// editingFinished once each.
TEST_P(EnterTest, ReachesTheLineEditAfterValidating) {
    const EnterCase& c = GetParam();
    makeField(c.kind, 0, c.maxLength);
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QSignalSpy finished(edit, &QLineEdit::editingFinished);
    focus(edit);
    QTest::keyClicks(edit, u(c.keys));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(edit->Validou());
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // The keypad Enter reaches the line edit too, and the count goes to 2.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(returned.count(), 2);
}

// Every kind passes its Enter. The empty CPF/CNPJ passes because the field is not required, and
// the time passes both short and with a limit of 8.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EnterTest,
    ::testing::Values(EnterCase{"Codigo", tpCodigo, -1, "12"}, EnterCase{"Valor", tpValor, -1, "12"},
                      EnterCase{"ChaveNFe", tpChaveNFe, -1, "52060433009911002506550120000007800267301615"},
                      EnterCase{"CpfCnpj", tpCpfCnpj, -1, "11111111111"},
                      EnterCase{"CpfCnpjEmpty", tpCpfCnpj, -1, ""}, EnterCase{"Cep", tpCep, -1, "12345678"},
                      EnterCase{"HoraNotFull", tpHora, 8, "1430"}, EnterCase{"HoraFull", tpHora, -1, "1430"},
                      EnterCase{"Data", tpData, -1, "25122018"}, EnterCase{"String", tpString, -1, "abc"}),
    rowName);

// A required code holding "0" counts as empty, so Enter is refused with the required message and
// returnPressed is never emitted.
TEST_F(KeloWindowTest, AnEnterThatValidationRefusesGoesNoFurther) {
    edit->Configuracoes()->setTipoEdit(tpCodigo);
    edit->Configuracoes()->Requerido()->setRequerido(true);
    edit->setText(u("0"));
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!")});
    EXPECT_EQ(returned.count(), 0);
}

// Validation comes before the key-down event: a refused Enter never reaches it, and an event that would
// clear the key cannot skip the validation.
TEST_F(KeloWindowTest, AKeyDownEventSeesOnlyAnEnterThatValidationTook) {
    edit->Configuracoes()->setTipoEdit(tpCodigo);
    edit->Configuracoes()->Requerido()->setRequerido(true);
    QList<int> seen;
    // The handler records each key it sees and sets it to 0, the way a handler would cancel a key.
    kelo::setKeyDownEvent(edit, [&](QObject*, int& key, Qt::KeyboardModifiers) {
        seen << key;
        key = 0;
    });
    focus(edit);
    edit->setText(u("0"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!")});
    // The refused Enter never reached the handler.
    EXPECT_TRUE(seen.isEmpty());

    edit->setText(u("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The accepted Enter reaches the handler once, and zeroing the key did not undo the validation
    // already done, as no new message came.
    EXPECT_EQ(seen, QList<int>{Qt::Key_Return});
    EXPECT_EQ(messages().size(), 1);
    // Clears the handler, since its lambda holds references to locals that end with this test.
    kelo::setKeyDownEvent(edit, {});
}

// ---- typed values ------------------------------------------------------------------------------

struct AsStringCase {
    const char* name;
    TKeloTipoEdit kind;
    int decimais;
    const char* value;
    const char* text;
};

void PrintTo(const AsStringCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.decimais, c.value);
}

class AsStringTest : public KeloWindowTest, public ::testing::WithParamInterface<AsStringCase> {};

TEST_P(AsStringTest, WritesTheKindsNormalForm) {
    const AsStringCase& c = GetParam();
    makeField(c.kind, c.decimais);
    // The earlier text shows whether setAsString replaces it or leaves it; the field's capitals
    // turn it into "ANTERIOR".
    edit->setText(u("anterior"));
    edit->setAsString(u(c.value));
    EXPECT_EQ(edit->text(), u(c.text));
}

// Codes read as 32-bit whole numbers: up to 2147483647 and down to -2147483648 they are kept, one
// beyond either end, a non-number or a blank gives "0", and leading zeros are dropped. With 0
// decimals a value is written in general form, "1234,5" or "1E20". A blank date leaves the
// previous text in place, and a bare date in a date-time field stays bare, while a time is written
// with seconds.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AsStringTest,
    ::testing::Values(
        AsStringCase{"CodigoLeadingZeros", tpCodigo, 0, "007", "7"},
        AsStringCase{"CodigoNotANumber", tpCodigo, 0, "12a", "0"},
        AsStringCase{"CodigoBlank", tpCodigo, 0, "", "0"},
        AsStringCase{"CodigoBeyond32Bits", tpCodigo, 0, "9999999999", "0"},
        AsStringCase{"CodigoLargest", tpCodigo, 0, "2147483647", "2147483647"},
        AsStringCase{"CodigoOneBeyondTheLargest", tpCodigo, 0, "2147483648", "0"},
        AsStringCase{"CodigoSmallest", tpCodigo, 0, "-2147483648", "-2147483648"},
        AsStringCase{"CodigoOneBelowTheSmallest", tpCodigo, 0, "-2147483649", "0"},
        AsStringCase{"ValorTwoDecimals", tpValor, 2, "1234,5", "1234,50"},
        AsStringCase{"ValorNotANumber", tpValor, 2, "abc", "0,00"},
        AsStringCase{"ValorGeneralForm", tpValor, 0, "1234,50", "1234,5"},
        AsStringCase{"ValorHuge", tpValor, 0, "1e20", "1E20"},
        AsStringCase{"DataKept", tpData, 0, "25/12/2018", "25/12/2018"},
        AsStringCase{"DataBlankLeavesText", tpData, 0, "  ", "ANTERIOR"},
        AsStringCase{"HoraLongForm", tpHora, 0, "14:30", "14:30:00"},
        AsStringCase{"DataHoraLongForm", tpDataHora, 0, "25/12/2018 14:30", "25/12/2018 14:30:00"},
        AsStringCase{"DataHoraMidnight", tpDataHora, 0, "25/12/2018", "25/12/2018"},
        AsStringCase{"DataHoraTabBetween", tpDataHora, 0, "25/12/2018\t14:30", "25/12/2018 14:30:00"},
        AsStringCase{"CompetenciaKept", tpCompetencia, 0, "01/2018", "01/2018"},
        AsStringCase{"CpfFormatted", tpCpfCnpj, 0, "11111111111", "111.111.111-11"},
        AsStringCase{"CepFormatted", tpCep, 0, "12345678", "12345-678"},
        AsStringCase{"PlacaBlank", tpPlaca, 0, "", "   -    "},
        AsStringCase{"TelefoneBlank", tpTelefone, 0, "", "(  )     - "},
        AsStringCase{"StringInUpperCase", tpString, 0, "abc", "ABC"}),
    rowName);

struct RefusalCase {
    const char* name;
    TKeloTipoEdit kind;
    const char* value;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.value);
}

class RefusalTest : public KeloWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RaisesAndKeepsTheText) {
    const RefusalCase& c = GetParam();
    // The limit of 50 lets the longest value, the 44-character key, be written whole.
    makeField(c.kind, 0, 50);
    edit->setText(u("ANTERIOR"));
    // A refused value raises the kind's message, keeps the previous text, and gives the field
    // focus with that text selected.
    EXPECT_EQ(errorOf([&] { edit->setAsString(u(c.value)); }), u(c.message));
    EXPECT_EQ(edit->text(), u("ANTERIOR"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), u("ANTERIOR"));
}

// Each kind refuses an impossible value: 31 February, the hour 24, the hour 25, a key of 43
// digits, month 13 and a CPF whose check digit is wrong.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusalTest,
    ::testing::Values(
        RefusalCase{"Data", tpData, "31/02/2018", "Data inválida. Verifique!"},
        RefusalCase{"Hora", tpHora, "24:00", "Hora inválida. Verifique!"},
        RefusalCase{"DataHora", tpDataHora, "25/12/2018 25:00", "Data/Hora Inválida. Verifique!"},
        RefusalCase{"Chave43Digits", tpChaveNFe, "3518051234567800019955001000000011000000010",
                    "Chave da nota fiscal inválida!"},
        // A letter among the first 43 characters is a wrong key, not a conversion failure.
        RefusalCase{"ChaveWithALetter", tpChaveNFe, "A5180512345678000199550010000000110000000109",
                    "Chave da nota fiscal inválida!"},
        RefusalCase{"Competencia", tpCompetencia, "13/2018", "Competência inválida. Verifique!"},
        RefusalCase{"Cpf", tpCpfCnpj, "111.111.111-12", "CPF/CNPJ inválido. Verifique!"}),
    rowName);

TEST_F(KeloWindowTest, RequiredBlankIsRefusedButARequiredZeroIsWritten) {
    edit->Configuracoes()->setTipoEdit(tpData);
    edit->Configuracoes()->Requerido()->setRequerido(true);
    // A blank required date is refused before any date check.
    EXPECT_EQ(errorOf([&] { edit->setAsString(u("   ")); }), u("Campo obrigatório. Favor preencher!"));
    // setAsInteger writes "0" even in a required date field; the required and date rules do not
    // apply to it.
    edit->setAsInteger(0);
    EXPECT_EQ(edit->text(), u("0"));
}

TEST_F(KeloWindowTest, TimeValues) {
    edit->Configuracoes()->setTipoEdit(tpHora);
    edit->setMaxLength(8);
    edit->setText(u("14:30:00"));
    // Times read as fractions of a day: 14:30 is 14.5 hours, and 14.5 / 24 ≈ 0.6042.
    EXPECT_NEAR(edit->AsTime(), 14.5 / 24, 1e-12);

    // The day and the fractions of a second are dropped.
    edit->setAsTime(relogio::encodeDateTime(QDate(2026, 12, 16), QTime(14, 5, 9, 730)));
    EXPECT_EQ(edit->text(), u("14:05:09"));
    // 14:05:09 is 14·3600 + 5·60 + 9 = 50709 seconds, and 50709 / 86400 ≈ 0.5869.
    EXPECT_NEAR(edit->AsTime(), (14 * 3600 + 5 * 60 + 9) / 86400.0, 1e-12);
}

// A new field is free text, where the date readers raise on a non-date while the number readers
// give 0 without error.
TEST_F(KeloWindowTest, DateValuesOfAFreeTextField) {
    edit->setText(u("abc"));
    EXPECT_EQ(errorOf([&] { edit->AsDate(); }), u("Data inválida. Verifique!"));
    EXPECT_EQ(errorOf([&] { edit->AsDateTime(); }), u("Data inválida. Verifique!"));
    EXPECT_EQ(edit->AsInteger(), 0);
    EXPECT_EQ(edit->AsFloat(), 0.0);

    const relogio::TDateTime christmas = relogio::encodeDateTime(QDate(2018, 12, 25), QTime(14, 30));
    edit->setAsDateTime(christmas);
    // setAsDateTime writes date and time with seconds; setAsDate writes only the date.
    EXPECT_EQ(edit->text(), u("25/12/2018 14:30:00"));
    EXPECT_DOUBLE_EQ(edit->AsDateTime(), christmas);
    edit->setAsDate(christmas);
    EXPECT_EQ(edit->text(), u("25/12/2018"));
    // AsDate reads back the day alone, with no time part.
    EXPECT_DOUBLE_EQ(edit->AsDate(), relogio::fromDate(QDate(2018, 12, 25)));
}

TEST_F(KeloWindowTest, NumberValues) {
    edit->Configuracoes()->setTipoEdit(tpValor);
    edit->Configuracoes()->setDecimais(2);
    // 0.1 with 2 decimals is written "0,10" and reads back as 0.1.
    edit->setAsFloat(0.1);
    EXPECT_EQ(edit->text(), u("0,10"));
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 0.1);

    edit->Configuracoes()->setTipoEdit(tpString);
    // A text field holds and reads back a whole number beyond 32 bits, while AsInteger reads it as
    // 0.
    edit->setAsLargeInt(-9000000000LL);
    EXPECT_EQ(edit->AsLargeInt(), -9000000000LL);
    EXPECT_EQ(edit->AsInteger(), 0); // beyond 32 bits
    edit->setAsInteger(-42);
    EXPECT_EQ(edit->AsInteger(), -42);
    // In a text field a number is written in general form: 0.00001 stays in plain digits and
    // -1.5e-7 goes to exponent form, both with a decimal comma.
    edit->setAsFloat(0.00001);
    EXPECT_EQ(edit->text(), u("0,00001"));
    edit->setAsFloat(-1.5e-7);
    EXPECT_EQ(edit->text(), u("-1,5E-7"));
}

// A whole number beyond its type's range reads as 0, never wrapped round to the other sign.
struct WholeNumberCase {
    const char* text;
    int asInteger;
    qint64 asLargeInt;
};

void PrintTo(const WholeNumberCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.text);
}

class WholeNumberTest : public KeloWindowTest, public ::testing::WithParamInterface<WholeNumberCase> {};

// One text, read both as 32-bit and as 64-bit.
TEST_P(WholeNumberTest, ReadsWithinTheRangeOfItsType) {
    const WholeNumberCase& c = GetParam();
    edit->setText(u(c.text));
    EXPECT_EQ(edit->AsInteger(), c.asInteger);
    EXPECT_EQ(edit->AsLargeInt(), c.asLargeInt);
}

// The smallest values are written as one less than the negated largest, because 2147483648 does
// not fit in an int and negating it would not give an int. Each type reads as 0 just beyond its
// own range, up to a text beyond even the unsigned 64-bit range.
INSTANTIATE_TEST_SUITE_P(Bounds, WholeNumberTest,
                         ::testing::Values(WholeNumberCase{"2147483647", 2147483647, 2147483647LL},
                                           WholeNumberCase{"2147483648", 0, 2147483648LL},
                                           WholeNumberCase{"-2147483648", -2147483647 - 1, -2147483648LL},
                                           WholeNumberCase{"-2147483649", 0, -2147483649LL},
                                           WholeNumberCase{"9223372036854775807", 0, 9223372036854775807LL},
                                           WholeNumberCase{"9223372036854775808", 0, 0},
                                           WholeNumberCase{"-9223372036854775808", 0,
                                                           -9223372036854775807LL - 1},
                                           WholeNumberCase{"-9223372036854775809", 0, 0},
                                           WholeNumberCase{"18446744073709551617", 0, 0}));

TEST_F(KeloWindowTest, CurrencyValuesAreExactToFourDecimals) {
    // Currency holds ten-thousandths: 12345000 / 10000 = 1234.5, written "1234,5".
    edit->setAsCurrency(Currency::fromScaled(12345000));
    EXPECT_EQ(edit->text(), u("1234,5"));
    edit->setText(u("922337203685477,5807"));
    // 922337203685477,5807 is the largest 64-bit count of ten-thousandths, 9223372036854775807,
    // read exactly.
    EXPECT_EQ(edit->AsCurrency(), Currency::fromScaled(9223372036854775807LL));
    edit->setText(u("-0,00005"));
    // -0,00005 is half a ten-thousandth below zero; it reads as -1, rounded away from zero.
    EXPECT_EQ(edit->AsCurrency(), Currency::fromScaled(-1));
    edit->setText(u("922337203685478"));
    // One unit above the largest value gives the empty currency, and so does a text with a
    // thousands dot.
    EXPECT_EQ(edit->AsCurrency(), Currency{}); // out of range
    edit->setText(u("1.234,50"));
    EXPECT_EQ(edit->AsCurrency(), Currency{});
}

// ---- width, names of parts, propagation -------------------------------------------------------------

TEST_F(KeloWindowTest, AutomaticWidthCountsTheFormattersSeparators) {
    // A plain field with limit 14 next to the CPF/CNPJ field, which has the same limit but lays
    // its text out with separators.
    auto* plain = new TKeloMaskEditBase(&window);
    plain->setMaxLength(14);
    edit->Configuracoes()->setTipoEdit(tpCpfCnpj); // MaxLength 14, four separators
    EXPECT_GT(edit->width(), plain->width());
    plain->setMaxLength(18);
    const int eighteen = plain->width();

    // A limit of 0 gives the width of a 50-character field.
    plain->setMaxLength(0);
    auto* fifty = new TKeloMaskEditBase(&window);
    fifty->setMaxLength(50);
    EXPECT_EQ(plain->width(), fifty->width());

    // Without automatic width a new limit keeps the width; switching it back on sizes the field.
    plain->Configuracoes()->setAutoWidth(false);
    plain->setMaxLength(18);
    EXPECT_EQ(plain->width(), fifty->width());
    plain->Configuracoes()->setAutoWidth(true);
    // Turning automatic width back on sizes the field to its limit of 18, as if it had never been
    // off.
    EXPECT_EQ(plain->width(), eighteen);

    // A larger font makes the same field wider.
    const int before = fifty->width();
    QFont larger = fifty->font();
    // Doubling the point size gives the same limit more width.
    larger.setPointSize(larger.pointSize() * 2);
    fifty->setFont(larger);
    EXPECT_GT(fifty->width(), before);
}

// Each kind's length and alignment, and a field filled to that length, laid out as it shows after
// leaving, with the widest letter where the kind takes letters; free text is measured by "0" characters.
struct WidthCase {
    const char* name;
    TKeloTipoEdit kind;
    // The MaxLength the kind sets.
    int maxLength;
    bool right; // right-aligned, else left
    // Text as shown after leaving, at the kind's full length, with "W" where letters are taken and
    // "0" for free text.
    const char* text;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.maxLength, c.text);
}

class WidthTest : public KeloWindowTest, public ::testing::WithParamInterface<WidthCase> {};

// Under each style the field must show its full-length text without scrolling.
TEST_P(WidthTest, TheKindBringsItsLengthAlignmentAndAWidthThatShowsAFullField) {
    const WidthCase& c = GetParam();
    // From another kind: the same kind again changes nothing, and a new edit is a string field already.
    edit->Configuracoes()->setTipoEdit(c.kind == tpCodigo ? tpString : tpCodigo);
    edit->Configuracoes()->setTipoEdit(c.kind);
    EXPECT_EQ(edit->MaxLength(), c.maxLength);
    EXPECT_EQ(edit->Configuracoes()->EditAlign(), c.right ? eaRight : eaLeft);
    EXPECT_EQ(bool(edit->alignment() & Qt::AlignRight), c.right);
    for (const QString& name : QStyleFactory::keys()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        // QWidget::setStyle does not take the style over; the unique_ptr deletes it at the end of
        // each pass.
        edit->setStyle(style.get());
        edit->Configuracoes()->setTipoEdit(c.kind);
        edit->setText(u(c.text));
        // A text wider than the text area scrolls to keep the caret in view: with the caret at the end
        // its first characters are cut off, and the field looks different from the caret at the start.
        edit->home(false);
        const QImage start = edit->grab().toImage();
        edit->end(false);
        const QImage end = edit->grab().toImage();
        // Equal grabs mean moving the caret from start to end scrolled nothing, so the whole text
        // fits.
        EXPECT_TRUE(start == end) << "width " << edit->width();
        // The field goes back to the application style before the unique_ptr deletes the one set
        // above.
        edit->setStyle(nullptr);
    }
}

// Each kind with its limit and alignment: code and value to the right, the rest to the left; the
// CNPJ and the key are measured with "W" in their letter places.
INSTANTIATE_TEST_SUITE_P(Kinds, WidthTest,
                         ::testing::Values(WidthCase{"Codigo", tpCodigo, 10, true, "9999999999"},
                                           WidthCase{"CpfCnpj", tpCpfCnpj, 14, false, "WW.WWW.WWW/WWWW-00"},
                                           WidthCase{"Cep", tpCep, 9, false, "00000-000"},
                                           WidthCase{"Data", tpData, 10, false, "25/12/2018"},
                                           WidthCase{"Placa", tpPlaca, 8, false, "WWW-0000"},
                                           WidthCase{"String", tpString, 50, false,
                                                     "00000000000000000000000000000000000000000000000000"},
                                           WidthCase{"Telefone", tpTelefone, 13, false, "(11)98765-4321"},
                                           WidthCase{"Valor", tpValor, 16, true, "9999999999999,99"},
                                           WidthCase{"Competencia", tpCompetencia, 7, false, "12/2018"},
                                           WidthCase{"ChaveNFe", tpChaveNFe, 44, false,
                                                     "520604WWWWWWWWWWWW35550120000007800267301612"},
                                           WidthCase{"Hora", tpHora, 5, false, "23:59"},
                                           WidthCase{"DataHora", tpDataHora, 16, false, "25/12/2018 23:59"}),
                         rowName);

// No wider than the measure: one more "0" after the measuring text scrolls the field. Free text is
// measured by "0" characters, a CPF/CNPJ by the formatted CNPJ with capitals in its letter places.
struct TightWidthCase {
    const char* name;
    TKeloTipoEdit kind;
    int maxLength;
    const char* text;
};

void PrintTo(const TightWidthCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.kind, c.maxLength, c.text);
}

class TightWidthTest : public KeloWindowTest, public ::testing::WithParamInterface<TightWidthCase> {};

// The field must be no wider than needed: its measuring text fits, and one more "0" scrolls.
TEST_P(TightWidthTest, OneMoreCharacterScrolls) {
    const TightWidthCase& c = GetParam();
    for (const QString& name : QStyleFactory::keys()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        edit->setStyle(style.get());
        edit->Configuracoes()->setTipoEdit(c.kind);
        edit->setMaxLength(c.maxLength);
        // Reports whether the text scrolls, comparing a grab with the caret at the start to one
        // with it at the end.
        const auto scrolls = [this](const QString& text) {
            edit->setText(text);
            edit->home(false);
            const QImage start = edit->grab().toImage();
            edit->end(false);
            return start != edit->grab().toImage();
        };
        EXPECT_FALSE(scrolls(u(c.text))) << "width " << edit->width();
        EXPECT_TRUE(scrolls(u(c.text) + u'0')) << "width " << edit->width();
        edit->setStyle(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TightWidthTest,
                         ::testing::Values(TightWidthCase{"String44", tpString, 44,
                                                          "00000000000000000000000000000000000000000000"},
                                           TightWidthCase{"CpfCnpj", tpCpfCnpj, 14, "WW.WWW.WWW/WWWW-00"},
                                           TightWidthCase{"Codigo", tpCodigo, 10, "0000000000"}),
                         rowName);

// A widget whose "enabled" property, set by name, always throws, so a propagation to it fails.
class ThrowingPart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabledOrFail)

public:
    using QWidget::QWidget;
    // Throws relogio::Error whatever the value, so any write to "enabled" by name fails.
    void setEnabledOrFail(bool) { throw relogio::Error(u("recusado")); }
};

// addOwnedComponent ties the label to the edit: enabling, disabling, hiding and showing the edit
// do the same to the label, with no error.
TEST_F(KeloWindowTest, EnabledAndVisibleReachAnOwnedLabel) {
    auto* label = new QLabel(u("Hora"), &window);
    addOwnedComponent(edit, label);

    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    edit->hide();
    EXPECT_TRUE(label->isHidden());
    edit->show();
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(KeloWindowTest, APropagationFailureNamesTheComponentsClass) {
    auto* part = new ThrowingPart(&window);
    addOwnedComponent(edit, part);
    // A write by name that fails is raised again with the owned part's class name in front of the
    // part's message.
    EXPECT_EQ(errorOf([&] { edit->PropagarPropriedade(edit, u("Enabled"), false); }),
              u("ThrowingPart  recusado"));

    // Raised inside Qt's event handling, it reaches the general error report.
    edit->setEnabled(false);
    // The same failure inside setEnabled is not raised to the caller; it comes out as a message in
    // the general error report.
    EXPECT_EQ(messages(), QStringList{u("ThrowingPart  recusado")});
}

// ---- descendants ----------------------------------------------------------------------------------

// Replaces the error operation, the text getter and a filter, as a descendant may.
class RecordingEdit : public TKeloMaskEditBase {
public:
    using TKeloMaskEditBase::TKeloMaskEditBase;
    // Each message passed to GerarErro, in order.
    QStringList errors;
    // When set, AsString returns it instead of the field's text, so AsTime can be fed a value
    // different from what is shown.
    QString shownText;

    // An empty shownText falls back to the field's own reading.
    QString AsString() override { return shownText.isEmpty() ? TKeloMaskEditBase::AsString() : shownText; }

protected:
    // Records the message and does not raise, so Validar runs to its end.
    void GerarErro(const QString& message) override { errors << message; }
    // Every key is let through and only "h" is changed, to ":".
    void FiltrarTeclaHora(QChar& key) override {
        if (key == u'h')
            key = u':';
    }
};

TEST_F(KeloWindowTest, DescendantsReplaceTheVirtualOperations) {
    auto* field = new RecordingEdit(&window);
    field->Configuracoes()->setTipoEdit(tpHora);
    field->show();
    focus(field);
    // The replaced filter lets every key through and turns "h" into ":"; the field's own would swallow
    // the "h" and give 25:00.
    QTest::keyClicks(field, u("2h500"));
    // The replacement filter's ":" went in where the "h" was, so the text is "2:500".
    EXPECT_EQ(field->text(), u("2:500"));

    QTest::keyClick(field, Qt::Key_Return);
    // The invalid time is still found, but it reaches the replaced GerarErro and not the dialog.
    EXPECT_EQ(field->errors, QStringList{u("Hora inválida. Verifique!")});
    EXPECT_TRUE(field->Validou()); // the replaced error operation did not stop Validar
    EXPECT_TRUE(messages().isEmpty());

    field->shownText = u("06:00");
    // AsTime reads through the replaced AsString: "06:00" is 6 / 24 = 0.25 of a day.
    EXPECT_NEAR(field->AsTime(), 0.25, 1e-12);
}

// Giving the field a new parent sets its char case back to upper case and Ctl3D to false, and the
// text is turned to capitals.
TEST_F(KeloWindowTest, ANewParentMakesAFlatUpperCaseField) {
    edit->setCharCase(TKeloMaskEditBase::ecNormal);
    edit->setCtl3D(true);
    edit->setText(u("abc"));
    EXPECT_EQ(edit->text(), u("abc"));
    auto* panel = new QWidget(&window);
    edit->setParent(panel);
    EXPECT_EQ(edit->CharCase(), TKeloMaskEditBase::ecUpperCase);
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_EQ(edit->text(), u("ABC"));
}

#include "KeloMaskEditBaseTest.moc"
