// The keyboard navigation through real widgets: moves, consumed keys, key-down events, refusals.
#include "KeloTeclas.h"

#include "ButtonKelo.h"
#include "DBEditKelo.h"
#include "Error.h"
#include "ErrorOf.h"
#include "KeloBase.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "RowPrinter.h"
#include "ShownWindowTest.h"
#include "TestText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

using namespace kelo;
using relogio::services::handleNavigationKey;
using relogio::testing::errorOf;

namespace {

using relogio::testing::u;

/// Records the keys that reach a control past the window's key preview.
class KeyRecorder : public QObject {
public:
    // Parenting the recorder to the control frees it with the control, and the filter sees each
    // event the control itself is given.
    explicit KeyRecorder(QWidget* control) : QObject(control) { control->installEventFilter(this); }
    // Qt key codes in arrival order, with Shift, Tab and Backtab left in; received() strips those.
    QList<int> keys;

protected:
    // Returning false lets every event go on to the control, so recording never consumes a key.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

/// The window of the navigation cases: in tab order a zone list (a labelled combo box), a time field (a
/// labelled masked edit), a plain edit, a data-aware edit and the command button. Its key preview hands
/// every key press to the navigation handler, as the main window does.
class NavigationTest : public relogio::testing::ShownWindowTest {
protected:
    // The widgets are created in tab order, since Qt's default tab order follows the order in
    // which siblings are constructed; the next and previous tables below rely on it.
    void SetUp() override {
        window.setGeometry(100, 100, 480, 300);
        cbFusoHorario = new TKeloComboBox(&window);
        cbFusoHorario->setObjectName(u("cbFusoHorario"));
        cbFusoHorario->addItems({u("Brasília"), u("Manaus"), u("Noronha")});
        cbFusoHorario->setGeometry(20, 30, 300, 24);
        edHora = new TKeloEditLabel(&window);
        edHora->setObjectName(u("edHora"));
        edHora->setGeometry(200, 70, 80, 24);
        edPlain = new QLineEdit(&window);
        edPlain->setObjectName(u("edPlain"));
        edPlain->setGeometry(200, 110, 80, 24);
        edData = new TDBEditKelo(&window);
        edData->setObjectName(u("edData"));
        edData->setGeometry(200, 150, 120, 24);
        btAjustaHorario = new TButtonKelo(&window);
        btAjustaHorario->setObjectName(u("btAjustaHorario"));
        btAjustaHorario->setGeometry(200, 200, 120, 30);
        // Only these four controls get a recorder, so received() and recorders[...] may be asked
        // about them alone.
        for (QWidget* control : std::initializer_list<QWidget*>{cbFusoHorario, edHora, edPlain, edData})
            recorders[control] = new KeyRecorder(control);

        // The preview passes the key by reference, so the handler can rewrite it or set it to 0 to
        // consume it before the control sees it.
        installKeyPreview(&window, [](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            handleNavigationKey(sender, key, shift);
        });
        // A window that fails to show is a fatal failure here, so the test body is skipped.
        ASSERT_NO_FATAL_FAILURE(showWindow());
    }

    // Closes any list popup a case left open so it does not outlive the case.
    void TearDown() override { cbFusoHorario->hidePopup(); }

    /// Presses `key` in the focused control, then lets the queued steps run.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to whichever widget has the focus, so it passes through the window's key
        // preview as a real press would.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // After a modified key a lone Shift click follows; received() strips the Shift again, so
        // expectations only list the pressed key.
        if (modifiers != Qt::NoModifier)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        // The handler queues its moves instead of making them, so without this the focus would
        // still be on the pressed control.
        QCoreApplication::processEvents();
    }

    /// The keys that reached `control`, the Shift of a modified key and the Tab of a move left out.
    QList<int> received(QWidget* control) const {
        // value() gives null for a control without a recorder, so this must only be called for the
        // four recorded controls.
        QList<int> keys = recorders.value(control)->keys;
        // A move reaches a control as a Tab or Backtab, so dropping these leaves only the key that
        // was pressed, e.g. a Down that moved on gives {Down} rather than {Down, Tab}.
        for (const int step : {Qt::Key_Shift, Qt::Key_Tab, Qt::Key_Backtab})
            keys.removeAll(step);
        return keys;
    }

    /// Calls the handler directly with the focus where it is; the queued steps then run.
    static int handled(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
        // With no sender the handler works from the focused widget, as the cases below show.
        handleNavigationKey(nullptr, key, shift);
        QCoreApplication::processEvents();
        // The key as the handler left it: the same value means the navigation ignored it, 0 means
        // it consumed it.
        return key;
    }

    TKeloComboBox* cbFusoHorario = nullptr;
    TKeloEditLabel* edHora = nullptr;
    QLineEdit* edPlain = nullptr;
    TDBEditKelo* edData = nullptr;
    TButtonKelo* btAjustaHorario = nullptr;
    QHash<QWidget*, KeyRecorder*> recorders;
};

// ---- text fields -----------------------------------------------------------------------------------------

enum class Field { Hora, Plain, DataString, DataTelefone };

// One row per key case; the name also names the generated test.
struct TextFieldCase {
    const char* name;
    Field field;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool forward;   // the focus moves on; else back
    bool kept;      // the field still receives the key
    Qt::Key seenAs; // the key the field receives
};

// Lets gtest print a failing row by its name, key and modifier bits instead of its raw bytes.
void PrintTo(const TextFieldCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.key, c.modifiers.toInt());
}

class TextFieldNavigationTest : public NavigationTest, public ::testing::WithParamInterface<TextFieldCase> {
protected:
    // Field::DataTelefone switches edData to telephone type as a side effect, so field() is called
    // once, before the field gets the focus.
    QWidget* field(Field which) const {
        switch (which) {
        case Field::Hora: return edHora;
        case Field::Plain: return edPlain;
        case Field::DataString: return edData;
        case Field::DataTelefone: edData->setTipo(TDBEditKelo::tpTelefone); return edData;
        }
        return nullptr;
    }
    // The tab successor of each text field; any other control, edData included, maps to the
    // button, so only the four text fields give right answers.
    QWidget* next(QWidget* control) const {
        if (control == edHora)
            return edPlain;
        if (control == edPlain)
            return edData;
        return btAjustaHorario;
    }
    // The tab predecessor; edData and any other control fall through to edPlain.
    QWidget* previous(QWidget* control) const {
        if (control == edHora)
            return cbFusoHorario;
        if (control == edPlain)
            return edHora;
        return edPlain;
    }
};

TEST_P(TextFieldNavigationTest, MovesTheFocusAndKeepsOrConsumesTheKey) {
    const TextFieldCase& c = GetParam();
    QWidget* control = field(c.field);
    focus(control);
    press(c.key, c.modifiers);
    // The message names the widget that actually holds the focus when the move went elsewhere.
    EXPECT_TRUE((c.forward ? next(control) : previous(control))->hasFocus())
        << "focus on " << QApplication::focusWidget()->objectName().toStdString();
    // Compared by size first: Qt compares an empty list's null data with memcmp, which the sanitizer stops.
    const QList<int> keys = received(control);
    // In every row seenAs equals the pressed key, so a kept key must arrive exactly once and
    // unchanged.
    if (c.kept) {
        EXPECT_EQ(keys, QList<int>{c.seenAs});
    } else {
        EXPECT_TRUE(keys.isEmpty()) << "received " << keys.size() << " keys";
    }
    // No refusal or other message may come from a plain move.
    EXPECT_TRUE(messages().isEmpty());
}

// The masked and telephone edits keep Enter and Down while moving on, the plain and string
// data-aware edits consume them, and Up reaches every field while the focus moves back.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldNavigationTest,
    ::testing::Values(
        // The masked edit keeps Enter and Down for itself.
        TextFieldCase{"HoraEnter", Field::Hora, Qt::Key_Return, Qt::NoModifier, true, true, Qt::Key_Return},
        TextFieldCase{"HoraKeypadEnter", Field::Hora, Qt::Key_Enter, Qt::NoModifier, true, true,
                      Qt::Key_Enter},
        TextFieldCase{"HoraDown", Field::Hora, Qt::Key_Down, Qt::NoModifier, true, true, Qt::Key_Down},
        TextFieldCase{"HoraUp", Field::Hora, Qt::Key_Up, Qt::NoModifier, false, true, Qt::Key_Up},
        TextFieldCase{"PlainEnter", Field::Plain, Qt::Key_Return, Qt::NoModifier, true, false,
                      Qt::Key_Return},
        TextFieldCase{"PlainDown", Field::Plain, Qt::Key_Down, Qt::NoModifier, true, false, Qt::Key_Down},
        TextFieldCase{"PlainUp", Field::Plain, Qt::Key_Up, Qt::NoModifier, false, true, Qt::Key_Up},
        TextFieldCase{"PlainShiftEnterActsAsEnter", Field::Plain, Qt::Key_Return, Qt::ShiftModifier, true,
                      false, Qt::Key_Return},
        TextFieldCase{"DataEditEnterConsumed", Field::DataString, Qt::Key_Return, Qt::NoModifier, true, false,
                      Qt::Key_Return},
        TextFieldCase{"DataEditUp", Field::DataString, Qt::Key_Up, Qt::NoModifier, false, true, Qt::Key_Up},
        TextFieldCase{"TelefoneEnterKept", Field::DataTelefone, Qt::Key_Return, Qt::NoModifier, true, true,
                      Qt::Key_Return},
        TextFieldCase{"TelefoneDownKept", Field::DataTelefone, Qt::Key_Down, Qt::NoModifier, true, true,
                      Qt::Key_Down}),
    [](const ::testing::TestParamInfo<TextFieldCase>& info) { return std::string(info.param.name); });

struct UntouchedKeyCase {
    const char* name;
    Qt::Key key;
};

void PrintTo(const UntouchedKeyCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.key);
}

class UntouchedKeyTest : public NavigationTest, public ::testing::WithParamInterface<UntouchedKeyCase> {};

// The key-down event must not run for keys the navigation does not handle.
TEST_P(UntouchedKeyTest, OtherKeysPassUntouched) {
    bool handlerRan = false;
    setKeyDownEvent(edPlain, [&](QObject*, int&, Qt::KeyboardModifiers) { handlerRan = true; });
    focus(edPlain);
    // Reset after focusing, so only a run caused by the key counts.
    handlerRan = false;
    // Tab is left to Qt's own focus handling too: the handler returns it unchanged and the focus
    // stays.
    EXPECT_EQ(handled(GetParam().key), int(GetParam().key));
    EXPECT_FALSE(handlerRan) << "the key-down event is not run for a key the navigation ignores";
    EXPECT_TRUE(edPlain->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UntouchedKeyTest,
    ::testing::Values(UntouchedKeyCase{"Escape", Qt::Key_Escape}, UntouchedKeyCase{"Tab", Qt::Key_Tab},
                      UntouchedKeyCase{"Left", Qt::Key_Left}, UntouchedKeyCase{"Right", Qt::Key_Right},
                      UntouchedKeyCase{"Letter", Qt::Key_A}),
    [](const ::testing::TestParamInfo<UntouchedKeyCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, TheMovesWaitForTheKeyPressToEnd) {
    focus(edPlain);
    int key = Qt::Key_Return;
    handleNavigationKey(nullptr, key, Qt::NoModifier);
    // The key is consumed at once, but the move itself is queued.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(edPlain->hasFocus()) << "nothing moves while the key press is handled";
    QCoreApplication::processEvents();
    // Enter in the plain edit moves to the data-aware edit once the queued step runs.
    EXPECT_TRUE(edData->hasFocus());
}

// ---- the control's own key-down event --------------------------------------------------------------------

TEST_F(NavigationTest, AKeyDownEventThatClearsTheKeyStopsTheNavigation) {
    QList<int> seen;
    setKeyDownEvent(edPlain, [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, edPlain);
        seen << key;
        // Clearing the key stops both the move and the delivery to the field.
        key = 0;
    });
    focus(edPlain);
    press(Qt::Key_Return);
    // Once only: with the key cleared nothing is queued that would run it again.
    EXPECT_EQ(seen, QList<int>{Qt::Key_Return}) << "run once, by the navigation";
    EXPECT_TRUE(edPlain->hasFocus());
    EXPECT_TRUE(received(edPlain).isEmpty());
}

TEST_F(NavigationTest, AKeyDownEventThatTurnsEnterIntoUpMovesBack) {
    setKeyDownEvent(edPlain, [](QObject*, int& key, Qt::KeyboardModifiers) {
        // Rewriting the key changes the direction: Enter becomes a backward move.
        if (key == Qt::Key_Return)
            key = Qt::Key_Up;
    });
    focus(edPlain);
    press(Qt::Key_Return);
    EXPECT_TRUE(edHora->hasFocus());
    EXPECT_EQ(received(edPlain), QList<int>{Qt::Key_Up}) << "the field receives the key it was turned into";
}

TEST_F(NavigationTest, TheDataAwareEditsOwnKeyDownEventRunsFirst) {
    QList<int> seen;
    // This is the edit's own event, not one set through setKeyDownEvent, and it runs for each key
    // the edit receives.
    edData->setOnKeyDown([&](QObject*, int& key, Qt::KeyboardModifiers) { seen << key; });
    focus(edData);
    press(Qt::Key_Down);
    // Run by the navigation with the Down, then by the edit for the Tab that moves the focus on.
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Down, Qt::Key_Tab}));
    EXPECT_TRUE(btAjustaHorario->hasFocus());
}

TEST_F(NavigationTest, TheFocusedControlIsTakenAgainAfterTheKeyDownEvent) {
    // The event moves the focus to a telephone field, which keeps its Enter.
    edData->setTipo(TDBEditKelo::tpTelefone);
    // Moving the focus from inside the event changes which control the navigation then looks at.
    setKeyDownEvent(edPlain, [this](QObject*, int&, Qt::KeyboardModifiers) { edData->setFocus(); });
    focus(edPlain);
    // Enter comes back unchanged because the telephone edit, now focused, keeps its Enter.
    EXPECT_EQ(handled(Qt::Key_Return), int(Qt::Key_Return));
    // The move starts from edData, so the focus lands on the button, not on edData.
    EXPECT_TRUE(btAjustaHorario->hasFocus()) << "the step starts from where the focus is";
}

TEST_F(NavigationTest, AFailureOfTheKeyDownEventReachesTheCallerAndNothingMoves) {
    setKeyDownEvent(edPlain,
                    [](QObject*, int&, Qt::KeyboardModifiers) { throw relogio::Error(u("recusado")); });
    focus(edPlain);
    int key = Qt::Key_Return;
    // errorOf returns the text of the Error thrown through the handler.
    EXPECT_EQ(errorOf([&] { handleNavigationKey(nullptr, key, Qt::NoModifier); }), u("recusado"));
    QCoreApplication::processEvents();
    // Even after the queued events run, the focus stays, so no move was queued before the throw.
    EXPECT_TRUE(edPlain->hasFocus());

    // Through the window's key preview: reported once, the key consumed.
    press(Qt::Key_Return);
    // The preview reports the failure itself, once, and consumes the key.
    EXPECT_EQ(messages(), QStringList{u("recusado")});
    EXPECT_TRUE(edPlain->hasFocus());
    EXPECT_TRUE(received(edPlain).isEmpty());
}

TEST_F(NavigationTest, ARequiredDataAwareEditRefusesTheMoveOnBlank) {
    edData->Requerido()->setRequerido(true);
    focus(edData);
    press(Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u("Campo obrigatório. Favor preencher!!!")});
    EXPECT_TRUE(edData->hasFocus());
    // The refusal happens when the queued move reaches the edit as a Tab.
    EXPECT_TRUE(recorders[edData]->keys.contains(Qt::Key_Tab)) << "the move reached the edit as a Tab";
}

// A message box that shows while its key press is handled, as the program's own boxes do: it runs its
// own event loop, in which whatever was queued behind the key press is delivered.
class ModalDialogs : public relogio::Dialogs {
public:
    // Installs this object as the program's dialogs for its lifetime; the destructor removes it
    // again.
    ModalDialogs() { relogio::setDialogs(this); }
    ~ModalDialogs() override { relogio::setDialogs(nullptr); }
    void showMessage(const QString&, const QString& text, relogio::MessageIcon) override {
        texts << text;
        // The box is parented to the active window, as a real message would be.
        QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        // Closes the box after 50 ms so the nested loop of exec() ends without a user.
        QTimer::singleShot(50, &box, &QDialog::accept);
        box.exec();
    }
    void bringToFront() override {}
    QStringList texts;
};

struct RefusalCase {
    const char* name;
    Field field;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name);
}

class RefusedMoveTest : public NavigationTest, public ::testing::WithParamInterface<RefusalCase> {};

// The refusal's box takes the move queued behind the Enter: the field stays to be corrected, and is
// reported once.
TEST_P(RefusedMoveTest, TheRefusedFieldKeepsTheFocusAndIsReportedOnce) {
    // On the stack, so the modal dialogs last only for this case.
    ModalDialogs boxes;
    QWidget* field = nullptr;
    if (GetParam().field == Field::Hora) {
        edHora->Configuracoes()->setTipoEdit(kelo::tpHora);
        edHora->Configuracoes()->Requerido()->setRequerido(true);
        field = edHora;
    } else {
        edData->setTipo(TDBEditKelo::tpTelefone);
        edData->Requerido()->setRequerido(true);
        field = edData;
    }
    focus(field);
    press(Qt::Key_Return);
    // Runs whatever was queued after the box closed, so a second report would be counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u(" | ")).toStdString();
    // The window's own focus: the window system may not have given it back its activation yet.
    ASSERT_NE(window.focusWidget(), nullptr);
    EXPECT_EQ(window.focusWidget(), field)
        << "the focus is on " << window.focusWidget()->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fields, RefusedMoveTest,
                         ::testing::Values(RefusalCase{"MaskedEdit", Field::Hora},
                                           RefusalCase{"TelephoneDataAwareEdit", Field::DataTelefone}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- lists -----------------------------------------------------------------------------------------------

TEST_F(NavigationTest, EnterInAClosedListMovesOnAndIsConsumed) {
    bool handlerRan = false;
    setKeyDownEvent(cbFusoHorario, [&](QObject* sender, int&, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, cbFusoHorario);
        handlerRan = true;
    });
    focus(cbFusoHorario);
    press(Qt::Key_Return);
    // The navigation runs the list's key-down event for Enter before moving on.
    EXPECT_TRUE(handlerRan);
    EXPECT_TRUE(edHora->hasFocus());
    EXPECT_TRUE(received(cbFusoHorario).isEmpty());
}

TEST_F(NavigationTest, DownAndUpChangeTheListsSelectionOnly) {
    int handlerRuns = 0;
    setKeyDownEvent(cbFusoHorario, [&](QObject*, int&, Qt::KeyboardModifiers) { ++handlerRuns; });
    cbFusoHorario->setCurrentIndex(0);
    focus(cbFusoHorario);
    // Down in a closed list selects the next entry: index 0 becomes 1.
    press(Qt::Key_Down);
    EXPECT_EQ(cbFusoHorario->currentIndex(), 1);
    press(Qt::Key_Down);
    // 1 goes to 2 and back to 1, and the focus never leaves the list.
    press(Qt::Key_Up);
    EXPECT_EQ(cbFusoHorario->currentIndex(), 1);
    EXPECT_TRUE(cbFusoHorario->hasFocus());
    EXPECT_EQ(received(cbFusoHorario), (QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}));
    EXPECT_EQ(handlerRuns, 3) << "run by the list for each key, never by the navigation";
}

TEST_F(NavigationTest, EnterInAnOpenListIsLeftToTheList) {
    bool handlerRan = false;
    setKeyDownEvent(cbFusoHorario, [&](QObject*, int&, Qt::KeyboardModifiers) { handlerRan = true; });
    cbFusoHorario->setCurrentIndex(0);
    focus(cbFusoHorario);
    cbFusoHorario->showPopup();
    QAbstractItemView* view = cbFusoHorario->view();
    // qWaitFor polls until the popup's view is shown or its default timeout passes.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));

    // Whichever the focus is on, the combo box or its open list, the navigation leaves the Enter alone.
    cbFusoHorario->setFocus();
    EXPECT_EQ(handled(Qt::Key_Return), int(Qt::Key_Return));
    EXPECT_FALSE(handlerRan);

    // Picks the third entry, index 2, in the open view.
    view->setCurrentIndex(cbFusoHorario->model()->index(2, 0));
    // Enter in the view chooses the entry and closes the popup itself.
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    EXPECT_EQ(cbFusoHorario->currentIndex(), 2);
    EXPECT_TRUE(cbFusoHorario->hasFocus());
}

// ---- other controls, no control
// ----------------------------------------------------------------------------

TEST_F(NavigationTest, TheButtonIsLeftAlone) {
    focus(btAjustaHorario);
    // Each key comes back unchanged from the handler, and the button keeps the focus.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Down), int(Qt::Key_Up)}) {
        EXPECT_EQ(handled(key), key);
        EXPECT_TRUE(btAjustaHorario->hasFocus());
    }
}

TEST_F(NavigationTest, NothingHappensWithoutAFocusedControl) {
    focus(edPlain);
    edPlain->clearFocus();
    // Precondition: no widget has the focus, so the handler has no control to work from.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(handled(Qt::Key_Return), int(Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

} // namespace
