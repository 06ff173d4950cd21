// The caption: its label's side, spacing, owner and names, and its text written every way.
#include "CaptionLabel.h"

#include "LabelWindowTest.h"
#include "RowName.h"

#include "ErrorOf.h"
#include "TestText.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::EachLabelledControl;
using kelo::testing::LabelWindowTest;
using relogio::testing::errorOf;
using relogio::testing::rowName;
using relogio::testing::u;

namespace {

// Both a plain QObject and a null owner are rejected with the same message. The plain owner is
// left without children, so the failed construction attaches nothing to it.
TEST(CaptionLabel, TheOwnerMustBeAWidget) {
    QObject plain;
    for (QObject* owner : {&plain, static_cast<QObject*>(nullptr)}) {
        EXPECT_EQ(errorOf([&] { TCaptionLabel caption(owner); }), u("AOwner necessita ser TWinControl"));
        EXPECT_TRUE(plain.children().isEmpty());
    }
}

// The edit is made with no parent, so it is a top-level widget. Its label gets no parent and stays
// hidden while the edit shows.
TEST(CaptionLabel, ALabelledControlWithoutParentKeepsItsLabelOffTheScreen) {
    QWidget window;
    auto* edit = new TKeloEditLabel();
    QLabel* label = edit->CaptionLabel()->LabelCaption();
    edit->show();
    EXPECT_EQ(label->parentWidget(), nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(edit));
    EXPECT_FALSE(QApplication::topLevelWidgets().contains(label) && label->isVisible());

    // After reparenting, the label moves to the edit's new parent and shows with it.
    edit->setParent(&window); // the window owns it from here
    edit->show();
    window.show();
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_TRUE(label->isVisible());
}

// A control (edit or combo) with its geometry, a label size, a side and a spacing, and the label
// position they must give.
struct Placement {
    const char* name;
    bool combo;
    QRect control;
    QSize label;
    TLabelPosition position;
    int spacing;
    QPoint expected;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class LabelPlacement : public LabelWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(LabelPlacement, StandsOnItsSide) {
    const Placement& p = GetParam();
    QWidget* control = p.combo ? static_cast<QWidget*>(combo) : edit;
    TCaptionLabel* caption = p.combo ? combo->CaptionLabel() : edit->CaptionLabel();
    control->setGeometry(p.control);
    // The label's size is set before spacing and side. Setting the side places the label and keeps
    // that size.
    caption->LabelCaption()->resize(p.label);
    caption->setLabelSpacing(p.spacing);
    caption->setLabelPosition(p.position);
    EXPECT_EQ(caption->LabelCaption()->pos(), p.expected);
    EXPECT_EQ(caption->LabelCaption()->size(), p.label);
}

// Worked rows: EditLeft gives x = 207 - 153 - 3 = 51 and y = 53 + (22 - 16) / 2 = 56. ComboAbove
// gives y = 25 - 16 - 3 = 6. TallLabelRight gives x = 100 + 62 + 3 = 165. Below gives y = 50 + 22
// + 3 = 75. Spacing10 gives x = 207 - 153 - 10 = 44. NoSpacing gives y = 50 - 16 - 0 = 34.
const Placement placements[] = {
    // The main window's time field and zone list.
    {"EditLeft", false, {207, 53, 62, 22}, {153, 16}, lpLeft, 3, {51, 56}},
    {"ComboAbove", true, {10, 25, 456, 24}, {260, 16}, lpAbove, 3, {10, 6}},
    // A label taller than its control: (22 - 29) / 2 is -3, not -4.
    {"TallLabelLeft", false, {100, 50, 62, 22}, {40, 29}, lpLeft, 3, {57, 47}},
    {"TallLabelRight", true, {100, 50, 62, 22}, {40, 29}, lpRight, 3, {165, 47}},
    {"Below", false, {100, 50, 62, 22}, {40, 16}, lpBelow, 3, {100, 75}},
    {"Spacing10", false, {207, 53, 62, 22}, {153, 16}, lpLeft, 10, {44, 56}},
    {"NoSpacing", true, {100, 50, 62, 21}, {40, 16}, lpAbove, 0, {100, 34}},
};

INSTANTIATE_TEST_SUITE_P(Examples, LabelPlacement, ::testing::ValuesIn(placements), rowName);

// Captions, sides and geometry are all set before the window shows. Once it is exposed, each label
// must already be beside its control.
TEST(CaptionLabel, AWindowBuiltBeforeItShowsHasItsLabelsInPlace) {
    QWidget window;
    window.setGeometry(100, 100, 640, 420);
    auto* edit = new TKeloEditLabel(&window);
    edit->CaptionLabel()->setCaption(u("Nova hora do computador:"));
    auto* combo = new TKeloComboBox(&window);
    combo->CaptionLabel()->setLabelPosition(lpAbove);
    combo->CaptionLabel()->setCaption(u("Selecione o novo fuso horário do computador"));
    edit->setGeometry(207, 53, 62, 22);
    combo->setGeometry(10, 95, 456, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QLabel* editLabel = edit->CaptionLabel()->LabelCaption();
    EXPECT_TRUE(editLabel->isVisible());
    // The label's right edge plus the spacing of 3 meets the edit's left edge at 207. The label is
    // also centred on the edit's height.
    EXPECT_EQ(editLabel->x() + editLabel->width() + 3, 207);
    EXPECT_EQ(editLabel->y(), 53 + (22 - editLabel->height()) / 2);
    const QLabel* comboLabel = combo->CaptionLabel()->LabelCaption();
    EXPECT_TRUE(comboLabel->isVisible());
    EXPECT_EQ(comboLabel->pos(), QPoint(10, 95 - comboLabel->height() - 3));
}

TEST_F(LabelWindowTest, WritingTheSpacingMovesTheLabelAtOnce) {
    edit->setGeometry(207, 53, 62, 22);
    edit->CaptionLabel()->LabelCaption()->resize(153, 16);
    // placeLabel sets the starting position (51, 56) explicitly. Only setLabelSpacing then moves
    // the label, to x = 207 - 153 - 10 = 44.
    edit->CaptionLabel()->placeLabel();
    ASSERT_EQ(edit->CaptionLabel()->LabelCaption()->pos(), QPoint(51, 56));
    edit->CaptionLabel()->setLabelSpacing(10);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->pos(), QPoint(44, 56));
    EXPECT_EQ(edit->CaptionLabel()->LabelSpacing(), 10);
    EXPECT_EQ(edit->CaptionLabel()->LabelPosition(), lpLeft);
}

// However the text is written, the label is sized and placed by the one path of the library's setter.
struct CaptionWriteCase {
    // Name of the way of writing, used for the test row.
    const char* name;
    // Writes the given text to the caption in one particular way.
    std::function<void(TCaptionLabel*, const QString&)> write;
};

const CaptionWriteCase captionWrites[] = {
    {"LibrarySetter", [](TCaptionLabel* c, const QString& text) { c->setCaption(text); }},
    {"LabelSetter", [](TCaptionLabel* c, const QString& text) { c->LabelCaption()->setText(text); }},
    {"TextProperty",
     [](TCaptionLabel* c, const QString& text) { c->LabelCaption()->setProperty("text", text); }},
    {"SlotByName",
     [](TCaptionLabel* c, const QString& text) {
         // This goes through Qt's meta-object system by name. That works because QLabel::setText
         // is a slot.
         QMetaObject::invokeMethod(c->LabelCaption(), "setText", Q_ARG(QString, text));
     }},
    {"CaptionProperty", [](TCaptionLabel* c, const QString& text) { c->setProperty("Caption", text); }},
    // QLabel's own setter is not virtual: the label catches up before it is next painted.
    {"QLabelPointer",
     [](TCaptionLabel* c, const QString& text) {
         static_cast<QLabel*>(c->LabelCaption())->setText(text);
         // repaint forces the paint before which, as the comment above says, the label catches up.
         c->LabelCaption()->repaint();
     }},
};

void PrintTo(const CaptionWriteCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptionWrite : public LabelWindowTest, public ::testing::WithParamInterface<CaptionWriteCase> {};

// A short caption is set first, so every way of writing has to grow the label. geometry().right()
// is the last pixel column, so adding 1 gives the edge, and 3 more reaches the control at 300.
TEST_P(CaptionWrite, SizesTheLabelToItsTextBesideTheControl) {
    edit->setGeometry(300, 50, 80, 22);
    TCaptionLabel* caption = edit->CaptionLabel();
    caption->setCaption(u("Hora:"));
    GetParam().write(caption, u("Nova hora do computador:"));
    const QLabel* label = caption->LabelCaption();
    EXPECT_EQ(label->text(), u("Nova hora do computador:"));
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(label->geometry().right() + 1 + 3, 300);
    EXPECT_EQ(label->y(), 50 + (22 - label->height()) / 2);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CaptionWrite, ::testing::ValuesIn(captionWrites), rowName);

// The control to name, the name given, and the names expected for the caption and its label.
struct Naming {
    const char* name;
    bool combo;
    const char* control;
    const char* captionLabel;
    const char* label;
};

void PrintTo(const Naming& naming, std::ostream* out) {
    *out << naming.name;
}

class FreshControlNaming : public LabelWindowTest, public ::testing::WithParamInterface<Naming> {};

// Naming the control renames the caption and its label. On a fresh control it also sets the
// caption text to the control's name.
TEST_P(FreshControlNaming, NamesTheCaptionAndStartsItsText) {
    const Naming& n = GetParam();
    QWidget* control = n.combo ? static_cast<QWidget*>(combo) : edit;
    TCaptionLabel* caption = n.combo ? combo->CaptionLabel() : edit->CaptionLabel();
    control->setObjectName(u(n.control));
    EXPECT_EQ(caption->objectName(), u(n.captionLabel));
    EXPECT_EQ(caption->LabelCaption()->objectName(), u(n.label));
    EXPECT_EQ(caption->Caption(), u(n.control));
}

// The caption name is "cl" plus the control's name, and the label name is "lc" plus the caption's:
// "edHora" gives "cledHora" and then "lccledHora".
const Naming namings[] = {
    {"Edit", false, "edHora", "cledHora", "lccledHora"},
    {"Combo", true, "cbFusoHorario", "clcbFusoHorario", "lcclcbFusoHorario"},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, FreshControlNaming, ::testing::ValuesIn(namings), rowName);

} // namespace
