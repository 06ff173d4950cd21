// What both labelled controls do alike with their caption: placing, parent, font, state, accelerator.
#include "CaptionedControl.h"

#include "LabelWindowTest.h"
#include "RowName.h"

#include "TestText.h"

#include <QApplication>
#include <QFrame>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::EachLabelledControl;
using kelo::testing::Labelled;
using kelo::testing::LabelWindowTest;
using relogio::testing::rowName;
using relogio::testing::u;

namespace {

// Before the control is named, the caption is called "CaptionLabel" and the label has no name. The
// caption is parented to the control, but the label sits in the control's parent, the window. Its
// buddy is the control, so the label's accelerator focuses it.
TEST_P(EachLabelledControl, AFreshCaptionStandsLeftOfItsControlAtSpacing3) {
    EXPECT_EQ(caption()->LabelPosition(), lpLeft);
    EXPECT_EQ(caption()->LabelSpacing(), 3);
    EXPECT_EQ(caption()->objectName(), u("CaptionLabel"));
    EXPECT_TRUE(label()->objectName().isEmpty());
    EXPECT_EQ(caption()->parent(), control());
    EXPECT_EQ(label()->parentWidget(), &window);
    EXPECT_EQ(label()->buddy(), control());
    EXPECT_TRUE(label()->alignment() & Qt::AlignRight);
    EXPECT_FALSE(label()->autoFillBackground());
    // Reached by the control's walks over what it owns.
    EXPECT_TRUE(ownedComponents(control()).contains(label()));
}

// Qt tells a control that is not shown of its moves only once it shows: the caption is placed on the
// change itself, whichever of the control's setters made it.
template <typename Control> void place(Control* control, int way) {
    // `way` picks one of six setter forms: 0–1 set the whole geometry, 2–3 move, 4–5 resize. Any
    // other value changes nothing.
    switch (way) {
    case 0: control->setGeometry(207, 53, 62, 22); break;
    case 1: control->setGeometry(QRect(207, 53, 62, 22)); break;
    case 2: control->move(150, 20); break;
    case 3: control->move(QPoint(150, 20)); break;
    case 4: control->resize(90, 40); break;
    case 5: control->resize(QSize(90, 40)); break;
    default: break;
    }
}

class CaptionOfAHiddenControl : public ::testing::TestWithParam<int> {};

TEST_P(CaptionOfAHiddenControl, StandsBesideItAtOnce) {
    // The window is never shown and the edit is hidden as well, so the label can only follow the
    // setter call itself.
    QWidget window; // never shown
    window.setGeometry(100, 100, 640, 420);
    auto* edit = new TKeloEditLabel(&window);
    edit->CaptionLabel()->setCaption(u("Nova hora do computador:"));
    auto* combo = new TKeloComboBox(&window);
    combo->CaptionLabel()->setLabelPosition(lpAbove);
    combo->CaptionLabel()->setCaption(u("Selecione o novo fuso horário do computador"));
    edit->hide(); // hidden by the program as well as by its window
    place(edit, GetParam());
    place(combo, GetParam());

    const QLabel* editLabel = edit->CaptionLabel()->LabelCaption();
    // The expected place is worked out from the control's current geometry, because each setter
    // leaves a different one.
    EXPECT_EQ(editLabel->x() + editLabel->width() + 3, edit->x());
    EXPECT_EQ(editLabel->y(), edit->y() + (edit->height() - editLabel->height()) / 2);
    const QLabel* comboLabel = combo->CaptionLabel()->LabelCaption();
    EXPECT_EQ(comboLabel->pos(), QPoint(combo->x(), combo->y() - comboLabel->height() - 3));
}

// The six names line up with the cases of place and with Range(0, 6).
std::string setterName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"SetGeometry", "SetGeometryRect", "Move",
                                        "MovePoint",   "Resize",          "ResizeSize"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EverySetter, CaptionOfAHiddenControl, ::testing::Range(0, 6), setterName);

TEST_P(EachLabelledControl, MovingOrResizingTheControlCarriesTheLabel) {
    caption()->setLabelPosition(lpRight);
    control()->setGeometry(100, 50, 80, 22);
    label()->resize(60, 16);
    caption()->placeLabel();
    // lpRight gives x = 100 + 80 + 3 = 183 and y = 50 + (22 - 16) / 2 = 53. After move(120, 70):
    // 203 and 73. After resize(100, 30): 120 + 100 + 3 = 223 and 70 + (30 - 16) / 2 = 77.
    ASSERT_EQ(label()->pos(), QPoint(183, 53));
    control()->move(120, 70);
    EXPECT_EQ(label()->pos(), QPoint(203, 73));
    control()->resize(100, 30);
    EXPECT_EQ(label()->pos(), QPoint(223, 77));
    EXPECT_EQ(caption()->LabelPosition(), lpRight);
}

TEST_P(EachLabelledControl, ANewParentTakesTheLabelAlong) {
    auto* panel = new QFrame(&window);
    panel->setGeometry(200, 100, 400, 200);
    panel->show();
    control()->setGeometry(150, 40, 80, 22);
    label()->resize(60, 16);
    caption()->setLabelPosition(lpAbove);

    // The label follows the control into the panel and shows with it. lpAbove gives y = 40 - 16 -
    // 3 = 21, which in window coordinates is (200 + 150, 100 + 21) = (350, 121).
    control()->setParent(panel);
    control()->show();
    EXPECT_EQ(label()->parentWidget(), panel);
    EXPECT_TRUE(label()->isVisible());
    EXPECT_EQ(label()->pos(), QPoint(150, 21));
    EXPECT_EQ(label()->mapTo(&window, QPoint(0, 0)), QPoint(350, 121));

    // The label dies with the control, not with the panel that now holds them both.
    QPointer<QLabel> watched = label();
    delete control();
    EXPECT_TRUE(watched.isNull());
}

TEST_P(EachLabelledControl, TheCaptionTakesTheSizeOfItsTextAndStandsBesideTheControl) {
    control()->setGeometry(300, 50, 80, 22);
    caption()->setCaption(u("Nova hora do computador:"));
    EXPECT_EQ(label()->text(), u("Nova hora do computador:"));
    // The label takes exactly its sizeHint, and its right edge stays 3 pixels left of the control.
    EXPECT_EQ(label()->size(), label()->sizeHint());
    EXPECT_EQ(label()->geometry().right() + 1 + 3, 300);
}

TEST_P(EachLabelledControl, ANewTextGivenToTheLabelSizesItAndKeepsItsRightEdge) {
    control()->setGeometry(300, 50, 80, 22);
    caption()->setCaption(u("Hora:"));
    // Giving the label itself a longer text grows it to the left: its size becomes the sizeHint
    // and its right edge does not move.
    const int right = label()->geometry().right();
    caption()->LabelCaption()->setText(u("Nova hora do computador:"));
    EXPECT_EQ(label()->size(), label()->sizeHint());
    EXPECT_EQ(label()->geometry().right(), right);
}

TEST_P(EachLabelledControl, TheControlsFontFaceSizeAndStyleReachTheLabel) {
    control()->setGeometry(300, 50, 80, 22);
    caption()->setCaption(u("Fuso:"));
    const QSize before = label()->size();

    QFont font(u("DejaVu Serif"));
    font.setPixelSize(24);
    font.setBold(true);
    font.setItalic(true);
    // The font is set only on the control. The label must take its family, pixel size, bold and
    // italic, then be placed again with its larger size.
    control()->setFont(font);

    const QFont taken = label()->font();
    EXPECT_EQ(taken.pixelSize(), 24);
    EXPECT_TRUE(taken.bold());
    EXPECT_TRUE(taken.italic());
    EXPECT_EQ(taken.family(), u("DejaVu Serif"));
    // Larger, and placed again with its new size.
    EXPECT_GT(label()->width(), before.width());
    const QRect bounds = control()->geometry();
    EXPECT_EQ(label()->x(), bounds.x() - label()->width() - 3);
    EXPECT_EQ(label()->y(), bounds.y() + (bounds.height() - label()->height()) / 2);
}

TEST_P(EachLabelledControl, HidingOrDisablingTheControlCarriesTheLabel) {
    // The fixture has shown the window, so the label starts out visible.
    ASSERT_TRUE(label()->isVisible());
    control()->hide();
    EXPECT_FALSE(label()->isVisible());
    control()->show();
    EXPECT_TRUE(label()->isVisible());

    control()->setEnabled(false);
    EXPECT_FALSE(label()->isEnabled());
    control()->setEnabled(true);
    EXPECT_TRUE(label()->isEnabled());
}

TEST_P(EachLabelledControl, TheLabelsAcceleratorFocusesTheControl) {
    caption()->setCaption(u("&Nova hora"));
    // Alt+N is sent to the window, and the label's "&N" must move the focus to its control.
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(control()->hasFocus());
}

// The accelerator is the window's, not the focused field's: it reaches the caption from the other
// labelled control, whose own key handling sees the Alt character first, as from a plain field.
TEST_P(EachLabelledControl, TheLabelsAcceleratorFocusesTheControlFromAnyField) {
    edit->CaptionLabel()->setCaption(u("&Nova hora"));
    combo->CaptionLabel()->setCaption(u("&Selecione o fuso"));
    const Qt::Key accelerator = control() == edit ? Qt::Key_N : Qt::Key_S;
    QWidget* otherLabelled = control() == edit ? static_cast<QWidget*>(combo) : edit;
    // Starts once from the plain field (`other`) and once from the other labelled control, whose
    // caption has a different accelerator.
    for (QWidget* start : {static_cast<QWidget*>(other), otherLabelled}) {
        SCOPED_TRACE(start->metaObject()->className());
        start->setFocus();
        QCoreApplication::processEvents();
        // A start that cannot take the focus stops the test here, before the accelerator is sent.
        ASSERT_TRUE(start->hasFocus());
        QTest::keyClick(start, accelerator, Qt::AltModifier);
        QTest::keyClick(start, Qt::Key_Alt);
        EXPECT_TRUE(control()->hasFocus());
    }
}

// Renaming the control after a caption was given renames the caption and its label, with "cl" and
// "lc" prefixes, but keeps the caption text.
TEST_P(EachLabelledControl, ACaptionGivenBeforeALaterNameIsKept) {
    control()->setObjectName(u("first"));
    caption()->setCaption(u("Nova hora do computador:"));
    control()->setObjectName(u("second"));
    EXPECT_EQ(caption()->objectName(), u("clsecond"));
    EXPECT_EQ(label()->objectName(), u("lcclsecond"));
    EXPECT_EQ(caption()->Caption(), u("Nova hora do computador:"));
}

// Each row picks a control and its caption from the fixture, so every EachLabelledControl test
// runs for both the edit and the combo.
const Labelled labelledControls[] = {
    {"edit", [](LabelWindowTest& t) -> QWidget* { return t.edit; },
     [](LabelWindowTest& t) { return t.edit->CaptionLabel(); }},
    {"combo", [](LabelWindowTest& t) -> QWidget* { return t.combo; },
     [](LabelWindowTest& t) { return t.combo->CaptionLabel(); }},
};

INSTANTIATE_TEST_SUITE_P(Both, EachLabelledControl, ::testing::ValuesIn(labelledControls), rowName);

} // namespace
