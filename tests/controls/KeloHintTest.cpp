// The balloon hint: its settings, when it shows, its one balloon, its size, side and painting.
#include "KeloHint.h"

#include "KeloCustomHint.h"
#include "KeloMaskEditBase.h"
#include "KeloTestWindow.h"
#include "RowName.h"
#include "RowPrinter.h"

#include "Color.h"
#include "ErrorOf.h"
#include "KeloColor.h"
#include "TestText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

using namespace kelo;
using kelo::testing::KeloWindowTest;
using relogio::testing::errorOf;
using relogio::testing::rowName;
using relogio::testing::u;

namespace {

// Gathers the visible balloons among all top-level widgets, so tests count them without reaching
// into any hint.
QList<TKeloCustomHint*> balloonsOnScreen() {
    QList<TKeloCustomHint*> balloons;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* balloon = qobject_cast<TKeloCustomHint*>(widget); balloon && balloon->isVisible())
            balloons << balloon;
    }
    return balloons;
}

// A widget's rectangle in global coordinates, comparable with a balloon's geometry, which for a
// top-level widget is already global.
QRect screenRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

// A null owner and an owner that is not a widget raise the same error.
TEST(KeloHintOwner, MustBeAWidget) {
    QObject plain;
    EXPECT_EQ(errorOf([&] { TKeloHint hint(nullptr); }), u("AOwner nil ou diferente de TControl"));
    EXPECT_EQ(errorOf([&] { TKeloHint hint(&plain); }), u("AOwner nil ou diferente de TControl"));
}

// A max width outside 50 to 500 raises the error and the value stays 500, while the bounds
// themselves are taken. A negative spacing is stored as 0 rather than refused.
TEST_F(KeloWindowTest, HintSettingsRanges) {
    TKeloHint* hint = edit->KeloHint();
    EXPECT_EQ(errorOf([&] { hint->setMaxWidth(49); }), u("Width deve ficar entre 50 e 500"));
    EXPECT_EQ(errorOf([&] { hint->setMaxWidth(501); }), u("Width deve ficar entre 50 e 500"));
    EXPECT_EQ(hint->MaxWidth(), 500u);
    hint->setMaxWidth(50);
    EXPECT_EQ(hint->MaxWidth(), 50u);
    hint->setEspacamento(-3);
    EXPECT_EQ(hint->Espacamento(), 0);
}

// Switching the balloon on turns the standard tool tip off, and switching the tool tip on turns
// the balloon off.
TEST_F(KeloWindowTest, TheBalloonAndTheStandardToolTipExcludeEachOther) {
    TKeloHint* hint = edit->KeloHint();
    ASSERT_TRUE(edit->ShowHint());
    hint->setAtivo(true);
    EXPECT_FALSE(edit->ShowHint());
    edit->setShowHint(true);
    EXPECT_FALSE(hint->Ativo());
    // Switching the balloon off leaves the tool tip as it is.
    hint->setAtivo(true);
    hint->setAtivo(false);
    EXPECT_FALSE(edit->ShowHint());
}

// Each balloon test starts with the edit carrying a tool tip and an active balloon hint.
class BalloonTest : public KeloWindowTest {
protected:
    void SetUp() override {
        KeloWindowTest::SetUp();
        edit->setToolTip(u("Informe a hora"));
        edit->KeloHint()->setAtivo(true);
    }

    // Sends the enter event straight to the widget at local point (2, 2), so nothing hangs on
    // where the real pointer is.
    static void mouseEnters(QWidget* widget) {
        QEnterEvent enter(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                          widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &enter);
    }
    static void mouseLeaves(QWidget* widget) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
};

// The balloon shows the edit's tool tip and records the edit's hint as Dono. Leaving hides the
// balloon, and the hint no longer reports it is showing.
TEST_F(BalloonTest, MouseShowsAndHidesIt) {
    mouseEnters(edit);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    EXPECT_EQ(balloonsOnScreen().front()->text(), u("Informe a hora"));
    EXPECT_EQ(balloonsOnScreen().front()->Dono(), edit->KeloHint());
    mouseLeaves(edit);
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
    EXPECT_FALSE(edit->KeloHint()->mostrando());
}

// Focus alone shows nothing until MostrarHintAoEntrar is set. After that, focus shows the balloon
// and leaving hides it.
TEST_F(BalloonTest, FocusShowsItOnlyWhenAsked) {
    focus(edit);
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
    leave();
    edit->KeloHint()->setMostrarHintAoEntrar(true);
    focus(edit);
    EXPECT_EQ(balloonsOnScreen().size(), 1);
    leave();
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
}

// A tool tip of blanks only counts as no text.
TEST_F(BalloonTest, NothingShowsWithoutTextOrWhenInactive) {
    edit->setToolTip(u("   "));
    mouseEnters(edit);
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
    edit->setToolTip(u("Informe a hora"));
    edit->KeloHint()->setAtivo(false);
    mouseEnters(edit);
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
}

// Entering a second edit takes the one balloon from the first, whose hint stops showing.
TEST_F(BalloonTest, OneBalloonInTheWholeApplication) {
    auto* second = new TKeloMaskEditBase(&window);
    second->setGeometry(20, 100, 150, 24);
    second->show();
    second->setToolTip(u("Outro"));
    second->KeloHint()->setAtivo(true);

    mouseEnters(edit);
    mouseEnters(second);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    EXPECT_EQ(balloonsOnScreen().front()->Dono(), second->KeloHint());
    EXPECT_FALSE(edit->KeloHint()->mostrando());

    // Destroying any hint closes every balloon.
    mouseEnters(edit);
    delete second;
    EXPECT_TRUE(balloonsOnScreen().isEmpty());
}

// A hint that keeps its balloon while pinned, as a descendant may.
class PinnedHint : public TKeloHint {
public:
    using TKeloHint::TKeloHint;
    bool pinned = true;
    // Skipping the base hideHint while pinned keeps this balloon up even when every balloon is
    // asked to close.
    void hideHint() override {
        if (!pinned)
            TKeloHint::hideHint();
    }
};

// Closing every balloon goes through each hint's hideHint, so the pinned hint declines and stays
// up beside the new balloon: 2 in all. Once unpinned, the next enter closes it, leaving 1.
TEST_F(BalloonTest, ClosingEveryBalloonAsksEachHintAndPassesOverOneItKeeps) {
    other->setToolTip(u("Fixo"));
    auto* pinned = new PinnedHint(other);
    pinned->setAtivo(true);
    pinned->showHint(true);
    ASSERT_TRUE(pinned->mostrando());

    mouseEnters(edit);
    EXPECT_EQ(balloonsOnScreen().size(), 2);
    EXPECT_TRUE(pinned->mostrando());
    EXPECT_TRUE(edit->KeloHint()->mostrando());

    pinned->pinned = false;
    mouseLeaves(edit);
    mouseEnters(edit);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    EXPECT_EQ(balloonsOnScreen().front()->Dono(), edit->KeloHint());
}

// Traced: for text width T and frame F the width is T + 2F + 2 + 2 and the height is the
// rounded-up line height + 2F + 2. The text width is measured as drawn, wrapped within 500.
TEST_F(BalloonTest, AOneLineBalloonIsItsTextWidthPlusItsMargins) {
    // Around the text: the frame, and the 2 pixels it is drawn in from the frame on the left and top,
    // with as much kept free on the right.
    for (const char* text : {"Informe a hora", "W&W", "a"}) {
        SCOPED_TRACE(text);
        edit->setToolTip(u(text));
        mouseEnters(edit);
        ASSERT_EQ(balloonsOnScreen().size(), 1);
        const TKeloCustomHint* balloon = balloonsOnScreen().front();
        const QFontMetricsF metrics(balloon->font());
        const int frame = balloon->frameWidth();
        // The text's width as the platform lays it out for drawing (rounded up to whole pixels the
        // way its font engine rounds: one engine gives a pixel more than the advance for "W&W").
        const int textWidth =
            QFontMetrics(balloon->font())
                .boundingRect(QRect(0, 0, 500, 0), Qt::AlignLeft | Qt::TextWordWrap, u(text))
                .width();
        EXPECT_GE(textWidth, int(std::ceil(metrics.horizontalAdvance(u(text)))));
        EXPECT_EQ(balloon->width(), textWidth + 2 * frame + 2 + 2);
        EXPECT_EQ(balloon->height(), int(std::ceil(metrics.height())) + 2 * frame + 2);
        mouseLeaves(edit);
    }
}

// The edit stands so that exactly Room pixels stay free above it (top) or below it (bottom) after
// spacing and border. The balloon's width comes out of that vertical room, between 120 less one
// word and 120 plus 6.
TEST_F(BalloonTest, AboveAndBelowTheVerticalRoomLimitsTheWidth) {
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    const int spacing = edit->KeloHint()->Espacamento();
    const int border = defaultFontBorderMargin();
    const int windowY = window.mapToGlobal(QPoint(0, 0)).y();
    constexpr int Height = 24;
    constexpr int Room = 120; // the room on the right is wider
    QString words;
    for (int i = 0; i < 200; ++i)
        words += u("ab ");
    edit->setToolTip(words);
    for (TKeloAlign align : {aaTop, aaBottom}) {
        SCOPED_TRACE(int(align));
        const int screenY =
            align == aaTop ? spacing + border + Room : screenHeight - (Height + spacing + border + Room);
        edit->setGeometry(300, screenY - windowY, 100, Height);
        edit->KeloHint()->setAlign(align);
        mouseEnters(edit);
        ASSERT_EQ(balloonsOnScreen().size(), 1);
        const int width = balloonsOnScreen().front()->width();
        const int word = QFontMetrics(balloonsOnScreen().front()->font()).horizontalAdvance(u("ab "));
        EXPECT_LE(width, Room + 6);
        EXPECT_GT(width, Room - word);
        mouseLeaves(edit);
    }
}

struct SideCase {
    const char* name;
    TKeloAlign align;
};

void PrintTo(const SideCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.align);
}

class BalloonSideTest : public BalloonTest, public ::testing::WithParamInterface<SideCase> {};

// With spacing 7 the balloon stands beside the edit on the chosen side, lined up with its top or
// left edge. Above, the check allows 4 more pixels than the spacing.
TEST_P(BalloonSideTest, StandsBesideTheEdit) {
    edit->setGeometry(250, 150, 120, 24);
    edit->KeloHint()->setAlign(GetParam().align);
    edit->KeloHint()->setEspacamento(7);
    mouseEnters(edit);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    const QRect balloon = balloonsOnScreen().front()->geometry();
    const QRect field = screenRect(edit);
    const int e = 7;
    switch (GetParam().align) {
    case aaRight:
        EXPECT_EQ(balloon.left(), field.left() + field.width() + e);
        EXPECT_EQ(balloon.top(), field.top());
        break;
    case aaLeft:
        EXPECT_EQ(balloon.left() + balloon.width() + e, field.left());
        EXPECT_EQ(balloon.top(), field.top());
        break;
    case aaBottom:
        EXPECT_EQ(balloon.top(), field.top() + field.height() + e);
        EXPECT_EQ(balloon.left(), field.left());
        break;
    case aaTop:
        EXPECT_EQ(balloon.top() + balloon.height() + e + 4, field.top());
        EXPECT_EQ(balloon.left(), field.left());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, BalloonSideTest,
                         ::testing::Values(SideCase{"Right", aaRight}, SideCase{"Left", aaLeft},
                                           SideCase{"Bottom", aaBottom}, SideCase{"Top", aaTop}),
                         rowName);

struct LimitCase {
    const char* name;
    TKeloAlign align;
    int screenX; // where the edit's left edge stands on the screen
    // The MaxWidth set on the hint.
    uint maxWidth;
    // The width the balloon should wrap to, give or take a word.
    int limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.align, c.screenX, c.maxWidth);
}

class BalloonLimitTest : public BalloonTest, public ::testing::WithParamInterface<LimitCase> {};

// Words of "ab " repeated make a text that must wrap, so the balloon's width shows the limit it
// wrapped to.
TEST_P(BalloonLimitTest, WrapsWithinTheRoomOnItsSide) {
    const LimitCase& c = GetParam();
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // Place the edit so that the room on the right is as the case needs.
    const int windowX = window.mapToGlobal(QPoint(0, 0)).x();
    edit->setGeometry(c.screenX - windowX, 150, 100, 24);
    edit->KeloHint()->setAlign(c.align);
    edit->KeloHint()->setMaxWidth(c.maxWidth);
    QString words;
    for (int i = 0; i < 200; ++i)
        words += u("ab ");
    edit->setToolTip(words);
    mouseEnters(edit);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    const int width = balloonsOnScreen().front()->width();
    const int word = QFontMetrics(balloonsOnScreen().front()->font()).horizontalAdvance(u("ab "));
    EXPECT_LE(width, c.limit + 6) << "screen width " << screenWidth;
    EXPECT_GT(width, c.limit - word) << "screen width " << screenWidth;
}

// Traced on the 800-pixel screen: at x 500 on the right, the 100-wide edit leaves 800 - 600 = 200,
// below the max of 500, so 200. At x 400 it leaves 300, above 120, so 120. At x 720 on the left
// the room is 720, so the max 500 applies. At x 0 no room is left and the width floors at 50.
INSTANTIATE_TEST_SUITE_P(Limits, BalloonLimitTest,
                         // The offscreen screen is 800 pixels wide.
                         ::testing::Values(LimitCase{"LeftEdgeGivesTheMinimum", aaLeft, 0, 500, 50},
                                           LimitCase{"WideRoomGivesTheMaximum", aaLeft, 720, 500, 500},
                                           LimitCase{"MaxWidthBelowTheRoom", aaRight, 400, 120, 120},
                                           LimitCase{"RoomBelowMaxWidth", aaRight, 500, 500, 200}),
                         rowName);

// Skipping the outer pixel ring, no pixel other than the white background may lie in columns or
// rows 1 and 2, and some must lie further in.
TEST_F(BalloonTest, PaintsItsTextTwoPixelsIn) {
    edit->KeloHint()->setColor(relogio::clWhite);
    edit->setToolTip(u("W&W"));
    mouseEnters(edit);
    ASSERT_EQ(balloonsOnScreen().size(), 1);
    TKeloCustomHint* balloon = balloonsOnScreen().front();
    const QImage image = balloon->grab().toImage();
    const QColor background = kelo::toQColor(relogio::clWhite);
    bool inkInset = false;
    bool inkInside = false;
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            if (image.pixelColor(x, y) == background)
                continue;
            if (x < 3 || y < 3)
                inkInset = true;
            else
                inkInside = true;
        }
    }
    EXPECT_FALSE(inkInset);
    EXPECT_TRUE(inkInside);
}
