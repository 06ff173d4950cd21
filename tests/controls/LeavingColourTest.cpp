// The colour a field shows after the focus leaves it, as the style paints it: the colour it had before
// it was entered (or its required colour), with its text readable. The fields are built by the program,
// as a window's are, with no loading step; each is left in the ways a person leaves a field.

#include "DBEditKelo.h"
#include "KeloColor.h"
#include "KeloEditLabel.h"
#include "KeloMaskEditBase.h"
#include "PaintedField.h"
#include "QStringPrinter.h"
#include "RowName.h"
#include "ShownWindowTest.h"

#include "Color.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using relogio::testing::rowName;
using namespace kelo;
using kelo::testing::paintedField;

namespace {

enum class Field { MaskEdit, EditLabel, DBEdit };
enum class Leave { Tab, ShiftTab, MouseOnAnotherField, ProgramFocus };

struct LeavingCase {
    const char* name;
    Field field;
    Leave leave;
    /// A colour the program gives the field before it is first entered (a light yellow in the cases);
    /// none keeps the style's.
    std::optional<relogio::TColor> colour;
    bool required = false;
};

void PrintTo(const LeavingCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingColourTest : public relogio::testing::ShownWindowTest,
                          public ::testing::WithParamInterface<LeavingCase> {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 400, 200);
        before = new QLineEdit(&window);
        before->setGeometry(10, 10, 120, 24);
        field = makeField(GetParam().field);
        field->setGeometry(10, 50, 120, 24);
        after = new QLineEdit(&window);
        after->setGeometry(10, 90, 120, 24);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(before->hasFocus());
    }

    QLineEdit* makeField(Field kind) {
        const LeavingCase& c = GetParam();
        if (kind == Field::DBEdit) {
            auto* edit = new TDBEditKelo(&window);
            edit->setText(QStringLiteral("12:34:56"));
            if (c.colour)
                edit->setColor(*c.colour);
            edit->Requerido()->setRequerido(c.required);
            return edit;
        }
        // As the program's window builds its time field.
        TKeloMaskEditBase* edit =
            kind == Field::EditLabel ? new TKeloEditLabel(&window) : new TKeloMaskEditBase(&window);
        edit->Configuracoes()->setTipoEdit(tpHora);
        edit->Configuracoes()->setAutoWidth(false);
        edit->setMaxLength(8);
        edit->setText(QStringLiteral("12:34:56"));
        if (c.colour)
            edit->setColor(*c.colour);
        edit->Configuracoes()->Requerido()->setRequerido(c.required);
        return edit;
    }

    void enter() {
        QTest::keyClick(before, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
    }

    void leave(Leave how) {
        switch (how) {
        case Leave::Tab: QTest::keyClick(field, Qt::Key_Tab); break;
        case Leave::ShiftTab: QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::MouseOnAnotherField: QTest::mouseClick(after, Qt::LeftButton, {}, QPoint(20, 12)); break;
        case Leave::ProgramFocus: after->setFocus(Qt::OtherFocusReason); break;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(field->hasFocus());
    }

    QLineEdit* before = nullptr;
    QLineEdit* field = nullptr;
    QLineEdit* after = nullptr;
};

TEST_P(LeavingColourTest, TheFieldShowsItsColourAgainWithItsTextReadable) {
    const LeavingCase& c = GetParam();
    const kelo::testing::PaintedField untouched = paintedField(field);
    ASSERT_GT(untouched.textPixels, 0) << "the text shows before the first entry";

    enter();
    // A required masked edit holds its required colour even while focused.
    const bool heldRequired = c.required && c.field != Field::DBEdit;
    EXPECT_EQ(paintedField(field).background.name(),
              toQColor(heldRequired ? 0x00D7FFFFu : relogio::clMoneyGreen).name())
        << "while focused";
    // Twice: the second visit must find what the first left behind.
    for (int visit = 1; visit <= 2; ++visit) {
        leave(c.leave);
        const kelo::testing::PaintedField left = paintedField(field);
        EXPECT_EQ(left.background.name(), untouched.background.name()) << "visit " << visit << ": after leaving";
        EXPECT_GT(left.textPixels, untouched.textPixels / 2) << "visit " << visit << ": the text cannot be read";
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LeavingColourTest,
    ::testing::Values(
        LeavingCase{"MaskEditTab", Field::MaskEdit, Leave::Tab, std::nullopt},
        LeavingCase{"MaskEditShiftTab", Field::MaskEdit, Leave::ShiftTab, std::nullopt},
        LeavingCase{"MaskEditMouse", Field::MaskEdit, Leave::MouseOnAnotherField, std::nullopt},
        LeavingCase{"MaskEditProgram", Field::MaskEdit, Leave::ProgramFocus, std::nullopt},
        LeavingCase{"MaskEditProgramColour", Field::MaskEdit, Leave::Tab, 0x0080FFFFu},
        LeavingCase{"MaskEditRequired", Field::MaskEdit, Leave::MouseOnAnotherField, std::nullopt, true},
        LeavingCase{"EditLabelTab", Field::EditLabel, Leave::Tab, std::nullopt},
        LeavingCase{"EditLabelMouse", Field::EditLabel, Leave::MouseOnAnotherField, std::nullopt},
        LeavingCase{"DBEditTab", Field::DBEdit, Leave::Tab, std::nullopt},
        LeavingCase{"DBEditShiftTab", Field::DBEdit, Leave::ShiftTab, std::nullopt},
        LeavingCase{"DBEditMouse", Field::DBEdit, Leave::MouseOnAnotherField, std::nullopt},
        LeavingCase{"DBEditProgramColour", Field::DBEdit, Leave::ProgramFocus, 0x0080FFFFu},
        LeavingCase{"DBEditRequired", Field::DBEdit, Leave::Tab, std::nullopt, true}),
    rowName);

// Another window taking the focus is no leaving of the field: its leaving rules do not run, so it keeps its
// focus colour while the other window is active and when its own comes back; the leaving that follows
// restores its colour.
class SwitchingWindowsTest : public LeavingColourTest {};

TEST_P(SwitchingWindowsTest, IsNoLeavingOfTheField) {
    const LeavingCase& c = GetParam();
    const QString untouched = paintedField(field).background.name();
    enter();
    const QString focused = paintedField(field).background.name();
    ASSERT_NE(focused, untouched);

    QWidget other;
    other.setGeometry(300, 300, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QCoreApplication::processEvents();
    EXPECT_EQ(paintedField(field).background.name(), focused) << "while another window is active";

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(paintedField(field).background.name(), focused) << "back in its window";

    leave(c.leave);
    EXPECT_EQ(paintedField(field).background.name(), untouched) << "after leaving";
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, SwitchingWindowsTest,
                         ::testing::Values(LeavingCase{"MaskEdit", Field::MaskEdit, Leave::Tab, std::nullopt},
                                           LeavingCase{"DBEdit", Field::DBEdit, Leave::Tab, std::nullopt},
                                           LeavingCase{"DBEditRequired", Field::DBEdit,
                                                       Leave::MouseOnAnotherField, std::nullopt, true}),
                         rowName);

// A program that writes the colours to restore gets exactly those back, entry after entry.
TEST(LeavingColour, ColoursWrittenByTheProgramAreTheOnesRestored) {
    relogio::testing::RecordingDialogs dialogs;
    QWidget window;
    auto* edit = new TKeloMaskEditBase(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->Configuracoes()->ColorOnFocus()->setCorOriginal(0x00FFFF00u);
    edit->Configuracoes()->ColorOnFocus()->setCorOriginalFont(0x00800000u);
    for (int visit = 0; visit < 2; ++visit) {
        edit->setFocus(Qt::TabFocusReason);
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->Color(), 0x00FFFF00u);
        EXPECT_EQ(edit->FontColor(), 0x00800000u);
    }
}

} // namespace
