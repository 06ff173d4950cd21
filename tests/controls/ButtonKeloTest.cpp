// The action button: defaults, guarded clicks, the action's failures, caption lines and painting.
#include "ButtonKelo.h"

#include "Color.h"
#include "Error.h"
#include "ErrorOf.h"
#include "KeloColor.h"
#include "KeloComponent.h"
#include "RowName.h"
#include "RowPrinter.h"
#include "ShownWindowTest.h"
#include "TestText.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using relogio::testing::rowName;
using namespace kelo;
using relogio::testing::errorOf;

namespace {

using relogio::testing::u;

/// A descendant: its focus does not let the base class's click through.
class OwnButton : public TButtonKelo {
public:
    using TButtonKelo::TButtonKelo;
};

/// A shown, active window with a plain field (focused first), the action button and a second button.
class ButtonWindowTest : public relogio::testing::ShownWindowTest {
protected:
    // The field is made first so it takes the first focus; the programmatic Click rows that must
    // be dropped rely on it. The assertion after showWindow makes every test start from that
    // state.
    void SetUp() override {
        window.setGeometry(100, 100, 480, 240);
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(20, 20, 150, 24);
        button = new TButtonKelo(&window);
        button->setObjectName(QStringLiteral("btAjustaHorario"));
        button->setText(u("&Ajustar horário"));
        button->setGeometry(20, 80, 140, 28);
        // The default action only counts, so `runs` tells how many clicks got past the button's
        // guard.
        button->setOnClick([this] { ++runs; });
        second = new TButtonKelo(&window);
        second->setText(u("Outro"));
        second->setGeometry(200, 80, 100, 28);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(field->hasFocus());
    }
    // Clears any handler a test installed, so a lambda that captured that test's locals by
    // reference cannot be called after the test ends.
    void TearDown() override { setActiveFormChangeHandler({}); }

public:
    // The three widgets are children of the window, so the window deletes them. A test that
    // deletes one itself leaves its pointer dangling.
    QLineEdit* field = nullptr;
    TButtonKelo* button = nullptr;
    TButtonKelo* second = nullptr;
    // Counts runs of the default action. Each ClickConditions row compares it with its expected
    // count.
    int runs = 0;
};

// These are the values a fresh TButtonKelo carries before the window sets anything on it.
TEST_F(ButtonWindowTest, HouseDefaults) {
    EXPECT_TRUE(button->HabilitaBotao());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(button->Rounded());
    EXPECT_TRUE(button->TabStop());
    EXPECT_EQ(button->FocusType(), TButtonKelo::ftHot);
    const TGlowButtonAppearance* look = button->Appearance();
    EXPECT_EQ(look->BorderColorHot, 0x00C0C0C0u);
    EXPECT_EQ(look->ColorDisabled, 0x00C0C0C0u);
    EXPECT_EQ(look->ColorDisabledTo, 0x00C0C0C0u);
    // The two mirror colours for the disabled state are compared with each other rather than with
    // a fixed value.
    EXPECT_EQ(look->ColorMirrorDisabledTo, look->ColorMirrorDisabled);
    // Reachable by name, as the window sets them.
    ASSERT_TRUE(writePropertyNoCase(button->Appearance(), u("colorhot"), 16117985u));
    EXPECT_EQ(look->ColorHot, 16117985u);
}

// ---- when a click runs ---------------------------------------------------------------------------

struct ClickRequest {
    // Name of the test row, printed by PrintTo and used by rowName.
    const char* name;
    // Drives one way of requesting a click against the fixture.
    std::function<void(ButtonWindowTest&)> request;
    // How many times the action is expected to run: 1 if the click gets through, 0 if it is
    // dropped.
    int runs;
};

// Lets gtest show a row by its name instead of dumping the struct's bytes.
void PrintTo(const ClickRequest& request, std::ostream* out) {
    *out << request.name;
}

class ClickConditions : public ButtonWindowTest, public ::testing::WithParamInterface<ClickRequest> {};

// Every row also expects no dialog and an enabled button. A dropped click must therefore stay
// silent, and a click that ran must leave the button enabled again.
TEST_P(ClickConditions, RunOrDropInSilence) {
    GetParam().request(*this);
    EXPECT_EQ(runs, GetParam().runs);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(button->isEnabled());
}

const ClickRequest clickRequests[] = {
    // The press gives the button the focus, so at the click it is the active control.
    {"MouseClick", [](ButtonWindowTest& t) { QTest::mouseClick(t.button, Qt::LeftButton); }, 1},
    {"AltAcceleratorFromAField",
     [](ButtonWindowTest& t) { QTest::keyClick(t.field, Qt::Key_A, Qt::AltModifier); }, 1},
    {"LeftButtonHeldElsewhere",
     [](ButtonWindowTest& t) {
         // A plain left button held on another widget while the program calls Click still lets the
         // click through. The rows below show that the same press with Shift or Alt, or with the
         // right button, drops it.
         QTest::mousePress(t.field, Qt::LeftButton);
         t.button->Click();
         QTest::mouseRelease(t.field, Qt::LeftButton);
     },
     1},
    {"LeftButtonWithShiftHeldElsewhere",
     [](ButtonWindowTest& t) {
         QTest::mousePress(t.field, Qt::LeftButton, Qt::ShiftModifier);
         t.button->Click();
         QTest::mouseRelease(t.field, Qt::LeftButton, Qt::ShiftModifier);
     },
     0},
    // Alt is let through alone only: with a mouse button held it is no accelerator.
    {"LeftButtonWithAltHeldElsewhere",
     [](ButtonWindowTest& t) {
         QTest::mousePress(t.field, Qt::LeftButton, Qt::AltModifier);
         t.button->Click();
         QTest::mouseRelease(t.field, Qt::LeftButton, Qt::AltModifier);
     },
     0},
    {"RightButtonHeldElsewhere",
     [](ButtonWindowTest& t) {
         QTest::mousePress(t.field, Qt::RightButton);
         t.button->Click();
         QTest::mouseRelease(t.field, Qt::RightButton);
     },
     0},
    {"ProgramWithFocusOnAnotherButtonOfTheClass",
     [](ButtonWindowTest& t) {
         // Focus on another TButtonKelo lets a programmatic click run, unlike focus on the field.
         t.second->setFocus();
         t.button->Click();
     },
     1},
    {"ProgramWithFocusOnADescendant",
     [](ButtonWindowTest& t) {
         // OwnButton only inherits from TButtonKelo, yet the row expects 0, so the focus check
         // does not accept subclasses. A failing ASSERT here only returns from the lambda, and the
         // test still checks runs.
         auto* own = new OwnButton(&t.window);
         own->show();
         own->setFocus();
         ASSERT_TRUE(own->hasFocus());
         t.button->Click();
     },
     0},
    {"ProgramWithFocusOnAField", [](ButtonWindowTest& t) { t.button->Click(); }, 0},
    {"ProgramWithoutFocus",
     [](ButtonWindowTest& t) {
         // With no widget focused, the programmatic click is dropped as well.
         t.field->clearFocus();
         t.button->Click();
     },
     0},
    {"EscapeOnACancelButton",
     [](ButtonWindowTest& t) {
         // Escape pressed in the field runs the action of a button marked as cancel. A bare Click
         // on such a button is dropped, and Escape does nothing for a button not marked as cancel.
         t.button->setCancel(true);
         QTest::keyClick(t.field, Qt::Key_Escape);
     },
     1},
    {"ProgramOnACancelButtonWithoutEscape",
     [](ButtonWindowTest& t) {
         t.button->setCancel(true);
         t.button->Click();
     },
     0},
    {"EscapeOnAnOrdinaryButton", [](ButtonWindowTest& t) { QTest::keyClick(t.field, Qt::Key_Escape); }, 0},
    {"ProgramOnAButtonOutsideTheTabOrder",
     [](ButtonWindowTest& t) {
         // Leaving the tab order lets a programmatic click run even though the field holds the
         // focus. Several tests below use this to call Click directly.
         t.button->setTabStop(false);
         t.button->Click();
     },
     1},
    {"EnterOnTheFocusedButton",
     [](ButtonWindowTest& t) {
         // Return, keypad Enter and Space on the focused button each run the action once.
         t.button->setFocus();
         QTest::keyClick(t.button, Qt::Key_Return);
     },
     1},
    {"KeypadEnterOnTheFocusedButton",
     [](ButtonWindowTest& t) {
         t.button->setFocus();
         // Key_Enter with KeypadModifier is the Enter key of the numeric keypad.
         QTest::keyClick(t.button, Qt::Key_Enter, Qt::KeypadModifier);
     },
     1},
    {"SpaceOnTheFocusedButton",
     [](ButtonWindowTest& t) {
         t.button->setFocus();
         QTest::keyClick(t.button, Qt::Key_Space);
     },
     1},
};

// rowName turns each row's printed name into the instance name.
INSTANTIATE_TEST_SUITE_P(Requests, ClickConditions, ::testing::ValuesIn(clickRequests), rowName);

// ---- while and after the action -----------------------------------------------------------------

TEST_F(ButtonWindowTest, WaitingEventsAreHandledFirstWhileTheButtonIsDisabled) {
    QStringList log;
    bool enabledDuringAction = true;
    QWidget* focusDuringAction = field;
    // The queued call runs only when events are next processed. Its log line shows that the click
    // handles waiting events after it disables the button and before the action runs.
    QMetaObject::invokeMethod(
        &window, [&] { log << u(button->isEnabled() ? "waiting, enabled" : "waiting, disabled"); },
        Qt::QueuedConnection);
    button->setOnClick([&] {
        log << u("action");
        enabledDuringAction = button->isEnabled();
        focusDuringAction = QApplication::focusWidget();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The waiting event has to come first and see the button disabled; only then does the action
    // run.
    EXPECT_EQ(log, (QStringList{u("waiting, disabled"), u("action")}));
    EXPECT_FALSE(enabledDuringAction);
    // The focus went nowhere while the button was disabled, and came back to it.
    EXPECT_EQ(focusDuringAction, nullptr);
    // After the action the button is enabled again and has the focus back, so a click leaves
    // neither state changed.
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->hasFocus());
}

// One row: the HabilitaBotao setting, whether the action disables or enables the button, and the
// enabled state expected after the click.
struct AfterClick {
    const char* name;
    bool habilitaBotao;
    bool actionDisables;
    bool enabledAfter;
};

// Prints the row's name and both inputs through printRow; the expected state is left out.
void PrintTo(const AfterClick& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.habilitaBotao, c.actionDisables);
}

class EnabledAfterClick : public ButtonWindowTest, public ::testing::WithParamInterface<AfterClick> {};

TEST_P(EnabledAfterClick, FollowsHabilitaBotao) {
    const AfterClick& c = GetParam();
    // With HabilitaBotao on, the button ends enabled even though the action disabled it. With it
    // off, the button ends disabled even though the action enabled it. The setting wins over
    // whatever the action did.
    button->setHabilitaBotao(c.habilitaBotao);
    button->setOnClick([&] {
        if (c.actionDisables)
            button->setEnabled(false);
        else
            button->setEnabled(true);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->isEnabled(), c.enabledAfter);
}

const AfterClick afterClicks[] = {
    {"OnAfterAnActionThatDisables", true, true, true},
    {"OffAfterAnActionThatEnables", false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EnabledAfterClick, ::testing::ValuesIn(afterClicks), rowName);

// Leaving the tab order lets Click run with focus on the field. errorOf catches the exception and
// returns its message, which shows that it reaches Click's caller. The button is still enabled
// again first.
TEST_F(ButtonWindowTest, AnExceptionFromTheActionReachesTheCallerAfterTheRestore) {
    bool enabledWhenRaised = true;
    button->setTabStop(false);
    button->setOnClick([&] {
        enabledWhenRaised = button->isEnabled();
        throw relogio::Error(u("Falha ao ajustar o horário."));
    });
    EXPECT_EQ(errorOf([&] { button->Click(); }), u("Falha ao ajustar o horário."));
    EXPECT_FALSE(enabledWhenRaised);
    EXPECT_TRUE(button->isEnabled());
}

// Through a mouse click the exception does not escape into the event loop. It ends up as exactly
// one dialog, and the button is enabled again.
TEST_F(ButtonWindowTest, AnExceptionFromAMouseClickIsReportedOnceWithTheButtonEnabled) {
    button->setOnClick([] { throw relogio::Error(u("Falha ao ajustar o horário.")); });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, u("Falha ao ajustar o horário."));
    EXPECT_TRUE(button->isEnabled());
}

// The handler throws on purpose. No dialog is expected, so a failing handler neither shows
// anything nor stops the action.
TEST_F(ButtonWindowTest, TheActiveFormChangeHandlerHearsOfEveryClickThatRan) {
    QList<QWidget*> forms;
    setActiveFormChangeHandler([&](QWidget* form) {
        forms << form;
        throw relogio::Error(u("ignored"));
    });
    button->Click(); // dropped: the focus is on a field
    EXPECT_TRUE(forms.isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    // The handler is called once, with the window, for the one click that ran, and not for the
    // dropped one.
    EXPECT_EQ(forms, QList<QWidget*>{&window});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(button->isEnabled());
}

// The queued delete runs while Click handles waiting events, before the action. The QPointer going
// null proves the button was deleted, and runs staying 0 proves no action followed.
TEST_F(ButtonWindowTest, AButtonDeletedWhileEventsWaitRunsNoAction) {
    button->setTabStop(false);
    QPointer<TButtonKelo> watched = button;
    QMetaObject::invokeMethod(
        &window, [&] { delete button; }, Qt::QueuedConnection);
    button->Click();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(runs, 0);
}

// The action deletes its own button. Click has to return without touching it afterwards, and the
// action still counts as run once.
TEST_F(ButtonWindowTest, AnActionThatDeletesItsButtonEndsQuietly) {
    button->setTabStop(false);
    QPointer<TButtonKelo> watched = button;
    button->setOnClick([&] {
        ++runs;
        delete button;
    });
    button->Click();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(runs, 1);
}

// ---- the look -----------------------------------------------------------------------------------

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Converts b with toQColor and accepts a difference of up to 12 on each of red, green and blue.
// Alpha is ignored.
bool near(const QColor& a, relogio::TColor b) {
    const QColor c = kelo::toQColor(b);
    return std::abs(a.red() - c.red()) <= 12 && std::abs(a.green() - c.green()) <= 12 &&
           std::abs(a.blue() - c.blue()) <= 12;
}

// A caption wider than the button is broken between words onto lines of its own, none cut at the edges.
TEST_F(ButtonWindowTest, ALongCaptionBreaksIntoLines) {
    // A fixed 13-pixel font and a height of 49 keep the line metrics used below known.
    button->setGeometry(20, 80, 146, 49);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    button->setText(u("Ajusta horário do banco de dados"));
    // Lets the new text's pending events apply before the button is grabbed.
    QCoreApplication::processEvents();
    const QImage image = button->grab().toImage();

    // A pixel darker than lightness 90 counts as caption ink.
    const auto inked = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 90; };
    // Two lines of ink: taller than one line, shorter than three. (Counting blank rows between
    // bands is not enough: a rasteriser may leave one inside a descender.)
    int top = -1;
    int bottom = -1;
    // Skips a 4-pixel border on every side so the button's frame is not taken for ink.
    for (int y = 4; y < image.height() - 4; ++y) {
        bool rowInked = false;
        for (int x = 4; x < image.width() - 4 && !rowInked; ++x)
            rowInked = inked(x, y);
        if (rowInked) {
            // `top` keeps the first inked row and `bottom` the last. Their span is the height of
            // all caption lines together.
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0) << "no caption drawn";
    const QFontMetrics metrics(font);
    const int inkHeight = bottom - top + 1;
    EXPECT_GT(inkHeight, metrics.height());
    EXPECT_LE(inkHeight, 2 * metrics.lineSpacing());
    // Nothing of the caption runs into the margins beside the text area.
    for (int y = 4; y < image.height() - 4; ++y) {
        // Columns 5 and width - 6 lie just inside the skipped border. Ink in either would mean a
        // line ran into the margin.
        EXPECT_FALSE(inked(5, y)) << y;
        EXPECT_FALSE(inked(image.width() - 6, y)) << y;
    }
}

TEST_F(ButtonWindowTest, PaintsTheGlowOfEachState) {
    button->setText(u("&Ajustar horário"));
    const TGlowButtonAppearance* look = button->Appearance();
    const int w = button->width();
    const int h = button->height();

    QList<QPair<QString, QImage>> shots;
    // Processes events, grabs the button and keeps a named copy for the sheet. It returns the
    // image for the checks.
    const auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();
        shots << qMakePair(u(name), button->grab().toImage());
        return shots.back().second;
    };

    const QImage normal = shoot("normal");
    // Samples the middle column at y = 2 near the top and at y = h - 3 near the bottom of the
    // face.
    EXPECT_TRUE(near(pixel(normal, w / 2, 2), look->Color));
    EXPECT_TRUE(near(pixel(normal, w / 2, h - 3), look->ColorMirrorTo));
    // Square corners: the corner pixel is the border's.
    EXPECT_TRUE(near(pixel(normal, 0, 0), look->BorderColor));

    // Hovering the middle makes the button hot. Moving to (5, 5) of the window leaves it, so the
    // focused shot below is hot only from the focus.
    QTest::mouseMove(button, QPoint(w / 2, h / 2));
    const QImage hot = shoot("mouse over (hot)");
    EXPECT_TRUE(near(pixel(hot, w / 2, 2), look->ColorHot));
    EXPECT_TRUE(near(pixel(hot, 0, 0), look->BorderColorHot));
    QTest::mouseMove(&window, QPoint(5, 5));

    button->setFocus();
    const QImage focused = shoot("focused (hot)");
    // With FocusType ftHot, focus alone paints the hot colours.
    EXPECT_TRUE(near(pixel(focused, w / 2, 2), look->ColorHot));
    EXPECT_TRUE(near(pixel(focused, w / 2, h / 2 + 1), look->ColorMirrorHot));
    // The focus mark: a dotted frame 3 pixels in.
    int marked = 0;
    // Counts the columns where row 3 differs from row 2. A dotted line differs only at its dots,
    // so more than a quarter of the span is enough. For example, w = 140 gives (140 - 8) / 4 = 33.
    for (int x = 3; x < w - 4; ++x)
        marked += pixel(focused, x, 3) != pixel(focused, x, 2) ? 1 : 0;
    EXPECT_GT(marked, (w - 8) / 4);

    button->setDown(true);
    const QImage down = shoot("down");
    EXPECT_TRUE(near(pixel(down, w / 2, 2), look->ColorDown));
    EXPECT_TRUE(near(pixel(down, w / 2, h / 2 + 1), look->ColorMirrorDown));
    button->setDown(false);

    // The focus goes back to the field first, so the disabled shot is not also the focused one.
    field->setFocus();
    button->setEnabled(false);
    const QImage disabled = shoot("disabled");
    EXPECT_TRUE(near(pixel(disabled, w / 2, 2), look->ColorDisabled));
    EXPECT_TRUE(near(pixel(disabled, w / 2, h / 2 + 1), look->ColorMirrorDisabled));

    // One picture of all states, for a person to look at.
    QImage sheet(w + 160, (h + 8) * int(shots.size()) + 8, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 8;
    for (const auto& [name, image] : shots) {
        painter.drawImage(8, y, image);
        // The name's baseline sits 4 pixels below the middle of its shot.
        painter.drawText(w + 16, y + h / 2 + 4, name);
        y += h + 8;
    }
    painter.end();
    // The directory is created first. The save's result is checked so a failed write fails the
    // test.
    QDir().mkpath(u("/tmp/labels-shots"));
    EXPECT_TRUE(sheet.save(u("/tmp/labels-shots/button-states.png")));
}

} // namespace
