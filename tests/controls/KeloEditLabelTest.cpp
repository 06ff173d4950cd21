#include "KeloEditLabel.h"
#include "KeloComboBox.h"
#include "RowName.h"

#include "Color.h"
#include "ErrorOf.h"
#include "QStringPrinter.h"
#include "ShownWindowTest.h"
#include "TestText.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using relogio::testing::rowName;
using namespace kelo;
using relogio::testing::errorOf;

namespace {

using relogio::testing::u;

/// A shown, active window holding the two labelled controls of the main window and a plain field that
/// has the focus first.
class LabelWindowTest : public relogio::testing::ShownWindowTest {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 640, 420);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(20, 360, 150, 24);
        edit = new TKeloEditLabel(&window);
        combo = new TKeloComboBox(&window);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(other->hasFocus());
    }

public:
    QLineEdit* other = nullptr;
    TKeloEditLabel* edit = nullptr;
    TKeloComboBox* combo = nullptr;
};

/// One of the two labelled controls, seen through what they have in common.
struct Labelled {
    const char* name;
    std::function<QWidget*(LabelWindowTest&)> control;
    std::function<TCaptionLabel*(LabelWindowTest&)> caption;
};

class EachLabelledControl : public LabelWindowTest, public ::testing::WithParamInterface<Labelled> {
protected:
    QWidget* control() { return GetParam().control(*this); }
    TCaptionLabel* caption() { return GetParam().caption(*this); }
    QLabel* label() { return caption()->LabelCaption(); }
};

const Labelled labelledControls[] = {
    {"edit", [](LabelWindowTest& t) -> QWidget* { return t.edit; },
     [](LabelWindowTest& t) { return t.edit->CaptionLabel(); }},
    {"combo", [](LabelWindowTest& t) -> QWidget* { return t.combo; },
     [](LabelWindowTest& t) { return t.combo->CaptionLabel(); }},
};

void PrintTo(const Labelled& labelled, std::ostream* out) {
    *out << labelled.name;
}

// ---- construction -------------------------------------------------------------------------------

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

TEST(CaptionLabel, TheOwnerMustBeAWidget) {
    QObject plain;
    for (QObject* owner : {&plain, static_cast<QObject*>(nullptr)}) {
        EXPECT_EQ(errorOf([&] { TCaptionLabel caption(owner); }), u("AOwner necessita ser TWinControl"));
        EXPECT_TRUE(plain.children().isEmpty());
    }
}

TEST(CaptionLabel, ALabelledControlWithoutParentKeepsItsLabelOffTheScreen) {
    QWidget window;
    auto* edit = new TKeloEditLabel();
    QLabel* label = edit->CaptionLabel()->LabelCaption();
    edit->show();
    EXPECT_EQ(label->parentWidget(), nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(edit));
    EXPECT_FALSE(QApplication::topLevelWidgets().contains(label) && label->isVisible());

    edit->setParent(&window); // the window owns it from here
    edit->show();
    window.show();
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_TRUE(label->isVisible());
}

// ---- placement ----------------------------------------------------------------------------------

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
    caption->LabelCaption()->resize(p.label);
    caption->setLabelSpacing(p.spacing);
    caption->setLabelPosition(p.position);
    EXPECT_EQ(caption->LabelCaption()->pos(), p.expected);
    EXPECT_EQ(caption->LabelCaption()->size(), p.label);
}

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
    EXPECT_EQ(editLabel->x() + editLabel->width() + 3, 207);
    EXPECT_EQ(editLabel->y(), 53 + (22 - editLabel->height()) / 2);
    const QLabel* comboLabel = combo->CaptionLabel()->LabelCaption();
    EXPECT_TRUE(comboLabel->isVisible());
    EXPECT_EQ(comboLabel->pos(), QPoint(10, 95 - comboLabel->height() - 3));
}

// Qt tells a control that is not shown of its moves only once it shows: the caption is placed on the
// change itself, whichever of the control's setters made it.
template <typename Control> void place(Control* control, int way) {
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
    EXPECT_EQ(editLabel->x() + editLabel->width() + 3, edit->x());
    EXPECT_EQ(editLabel->y(), edit->y() + (edit->height() - editLabel->height()) / 2);
    const QLabel* comboLabel = combo->CaptionLabel()->LabelCaption();
    EXPECT_EQ(comboLabel->pos(), QPoint(combo->x(), combo->y() - comboLabel->height() - 3));
}

std::string setterName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"SetGeometry", "SetGeometryRect", "Move",
                                        "MovePoint",   "Resize",          "ResizeSize"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EverySetter, CaptionOfAHiddenControl, ::testing::Range(0, 6), setterName);

TEST_F(LabelWindowTest, WritingTheSpacingMovesTheLabelAtOnce) {
    edit->setGeometry(207, 53, 62, 22);
    edit->CaptionLabel()->LabelCaption()->resize(153, 16);
    edit->CaptionLabel()->placeLabel();
    ASSERT_EQ(edit->CaptionLabel()->LabelCaption()->pos(), QPoint(51, 56));
    edit->CaptionLabel()->setLabelSpacing(10);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->pos(), QPoint(44, 56));
    EXPECT_EQ(edit->CaptionLabel()->LabelSpacing(), 10);
    EXPECT_EQ(edit->CaptionLabel()->LabelPosition(), lpLeft);
}

TEST_P(EachLabelledControl, MovingOrResizingTheControlCarriesTheLabel) {
    caption()->setLabelPosition(lpRight);
    control()->setGeometry(100, 50, 80, 22);
    label()->resize(60, 16);
    caption()->placeLabel();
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
    EXPECT_EQ(label()->size(), label()->sizeHint());
    EXPECT_EQ(label()->geometry().right() + 1 + 3, 300);
}

TEST_P(EachLabelledControl, ANewTextGivenToTheLabelSizesItAndKeepsItsRightEdge) {
    control()->setGeometry(300, 50, 80, 22);
    caption()->setCaption(u("Hora:"));
    const int right = label()->geometry().right();
    caption()->LabelCaption()->setText(u("Nova hora do computador:"));
    EXPECT_EQ(label()->size(), label()->sizeHint());
    EXPECT_EQ(label()->geometry().right(), right);
}

// However the text is written, the label is sized and placed by the one path of the library's setter.
struct CaptionWriteCase {
    const char* name;
    std::function<void(TCaptionLabel*, const QString&)> write;
};

const CaptionWriteCase captionWrites[] = {
    {"LibrarySetter", [](TCaptionLabel* c, const QString& text) { c->setCaption(text); }},
    {"LabelSetter", [](TCaptionLabel* c, const QString& text) { c->LabelCaption()->setText(text); }},
    {"TextProperty",
     [](TCaptionLabel* c, const QString& text) { c->LabelCaption()->setProperty("text", text); }},
    {"SlotByName",
     [](TCaptionLabel* c, const QString& text) {
         QMetaObject::invokeMethod(c->LabelCaption(), "setText", Q_ARG(QString, text));
     }},
    {"CaptionProperty", [](TCaptionLabel* c, const QString& text) { c->setProperty("Caption", text); }},
    // QLabel's own setter is not virtual: the label catches up before it is next painted.
    {"QLabelPointer",
     [](TCaptionLabel* c, const QString& text) {
         static_cast<QLabel*>(c->LabelCaption())->setText(text);
         c->LabelCaption()->repaint();
     }},
};

void PrintTo(const CaptionWriteCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptionWrite : public LabelWindowTest, public ::testing::WithParamInterface<CaptionWriteCase> {};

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

// ---- font, visibility, enabled state ------------------------------------------------------------

TEST_P(EachLabelledControl, TheControlsFontFaceSizeAndStyleReachTheLabel) {
    control()->setGeometry(300, 50, 80, 22);
    caption()->setCaption(u("Fuso:"));
    const QSize before = label()->size();

    QFont font(u("DejaVu Serif"));
    font.setPixelSize(24);
    font.setBold(true);
    font.setItalic(true);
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

TEST_F(LabelWindowTest, TheEditsTextColourStaysOffTheLabel) {
    const QColor before = edit->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText);
    edit->setFontColor(relogio::clRed);
    QFont font = edit->font();
    font.setPixelSize(20);
    edit->setFont(font);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->font().pixelSize(), 20);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText), before);
}

TEST_F(LabelWindowTest, TheComboBoxsTextColourStaysOffTheLabel) {
    const QColor before = combo->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText);
    QPalette colours = combo->palette();
    colours.setColor(QPalette::Text, Qt::red);
    colours.setColor(QPalette::ButtonText, Qt::red);
    colours.setColor(QPalette::WindowText, Qt::red);
    combo->setPalette(colours);
    EXPECT_EQ(combo->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText), before);
}

TEST_P(EachLabelledControl, HidingOrDisablingTheControlCarriesTheLabel) {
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
    for (QWidget* start : {static_cast<QWidget*>(other), otherLabelled}) {
        SCOPED_TRACE(start->metaObject()->className());
        start->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(start->hasFocus());
        QTest::keyClick(start, accelerator, Qt::AltModifier);
        QTest::keyClick(start, Qt::Key_Alt);
        EXPECT_TRUE(control()->hasFocus());
    }
}

// ---- names --------------------------------------------------------------------------------------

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

TEST_P(FreshControlNaming, NamesTheCaptionAndStartsItsText) {
    const Naming& n = GetParam();
    QWidget* control = n.combo ? static_cast<QWidget*>(combo) : edit;
    TCaptionLabel* caption = n.combo ? combo->CaptionLabel() : edit->CaptionLabel();
    control->setObjectName(u(n.control));
    EXPECT_EQ(caption->objectName(), u(n.captionLabel));
    EXPECT_EQ(caption->LabelCaption()->objectName(), u(n.label));
    EXPECT_EQ(caption->Caption(), u(n.control));
}

const Naming namings[] = {
    {"Edit", false, "edHora", "cledHora", "lccledHora"},
    {"Combo", true, "cbFusoHorario", "clcbFusoHorario", "lcclcbFusoHorario"},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, FreshControlNaming, ::testing::ValuesIn(namings), rowName);

TEST_F(LabelWindowTest, TheEditsOtherPartsAreStillNamed) {
    edit->setObjectName(u("edHora"));
    EXPECT_EQ(edit->Configuracoes()->objectName(), u("cfgedHora"));
    EXPECT_EQ(edit->KeloHint()->objectName(), u("ahedHora"));
}

TEST_P(EachLabelledControl, ACaptionGivenBeforeALaterNameIsKept) {
    control()->setObjectName(u("first"));
    caption()->setCaption(u("Nova hora do computador:"));
    control()->setObjectName(u("second"));
    EXPECT_EQ(caption()->objectName(), u("clsecond"));
    EXPECT_EQ(label()->objectName(), u("lcclsecond"));
    EXPECT_EQ(caption()->Caption(), u("Nova hora do computador:"));
}

INSTANTIATE_TEST_SUITE_P(Both, EachLabelledControl, ::testing::ValuesIn(labelledControls), rowName);

} // namespace
