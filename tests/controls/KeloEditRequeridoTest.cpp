// The required field's colours on the masked edit.
#include "KeloEditRequerido.h"

#include "KeloMaskEditBase.h"
#include "KeloTestWindow.h"
#include "RowName.h"

#include "Color.h"
#include "KeloColor.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kelo;
using kelo::testing::KeloWindowTest;
using relogio::testing::rowName;
using relogio::testing::u;

// While the field is required, it shows the required colours whatever the program sets. Clearing
// the flag restores the colours set before, here a red background with white text.
TEST_F(KeloWindowTest, RequiredColoursComeAndGo) {
    edit->setColor(relogio::clRed);
    edit->setFontColor(relogio::clWhite);
    TKeloEditRequerido* requerido = edit->Configuracoes()->Requerido();

    requerido->setRequerido(true);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlue);
    EXPECT_EQ(edit->palette().color(QPalette::Base), kelo::toQColor(0x00D7FFFF));

    // A program's colour does not stick to a required field.
    edit->setColor(relogio::clBlack);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);

    requerido->setRequerido(false);
    EXPECT_EQ(edit->Color(), relogio::clRed);
    EXPECT_EQ(edit->FontColor(), relogio::clWhite);
}

// A required colour written while the field is required shows at once; written while it is not, it
// waits for the field to become required.
struct RequiredColourCase {
    const char* name;
    // The required part's setter for one colour, paired with the edit's getter for the same colour
    // in shown.
    void (TKeloEditRequerido::*write)(relogio::TColor);
    relogio::TColor (TKeloMaskEditBase::*shown)() const;
    // Lets a failing row print as its name.
    friend void PrintTo(const RequiredColourCase& c, std::ostream* out) { *out << c.name; }
};

class RequiredColourTest : public KeloWindowTest, public ::testing::WithParamInterface<RequiredColourCase> {};

// Traced: the edit shows white on black. Writing 0x00123456 leaves that colour on screen, becoming
// required shows it, and a second write of 0x00654321 shows at once.
TEST_P(RequiredColourTest, ANewRequiredColourShowsAtOnceOnARequiredField) {
    const RequiredColourCase& c = GetParam();
    TKeloEditRequerido* requerido = edit->Configuracoes()->Requerido();
    edit->setColor(relogio::clWhite);
    edit->setFontColor(relogio::clBlack);
    const relogio::TColor before = (edit->*c.shown)();

    (requerido->*c.write)(0x00123456);
    EXPECT_EQ((edit->*c.shown)(), before) << "not required yet";
    requerido->setRequerido(true);
    EXPECT_EQ((edit->*c.shown)(), 0x00123456u);

    (requerido->*c.write)(0x00654321);
    EXPECT_EQ((edit->*c.shown)(), 0x00654321u);
}

INSTANTIATE_TEST_SUITE_P(Colours, RequiredColourTest,
                         ::testing::Values(RequiredColourCase{"Color", &TKeloEditRequerido::setColor,
                                                              &TKeloMaskEditBase::Color},
                                           RequiredColourCase{"ColorFont", &TKeloEditRequerido::setColorFont,
                                                              &TKeloMaskEditBase::FontColor}),
                         rowName);

// Focus on a required, loaded field changes only the font. The background stays the required
// colour while the font takes the focus font colour, black, and leaving brings back the required
// blue font.
TEST_F(KeloWindowTest, ARequiredFieldKeepsItsColourWhileFocused) {
    edit->setObjectName(u("edHora"));
    edit->Configuracoes()->setTipoEdit(tpHora);
    edit->Configuracoes()->Requerido()->setRequerido(true);
    edit->loaded();

    focus(edit);
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlack);
    leave();
    EXPECT_EQ(edit->Color(), 0x00D7FFFFu);
    EXPECT_EQ(edit->FontColor(), relogio::clBlue);
}
