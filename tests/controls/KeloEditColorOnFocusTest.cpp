// The masked edit's colours while focused, and those restored on leaving it.
#include "KeloEditColorOnFocus.h"

#include "KeloMaskEditBase.h"
#include "KeloTestWindow.h"

#include "Color.h"
#include "KeloColor.h"

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::KeloWindowTest;

TEST_F(KeloWindowTest, FocusColoursAndTheColoursRecordedAtLoading) {
    edit->loaded();
    const relogio::TColor loadedColor = edit->Color();
    focus(edit);
    EXPECT_EQ(edit->Color(), relogio::clMoneyGreen);
    EXPECT_EQ(edit->palette().color(QPalette::Base), kelo::toQColor(relogio::clMoneyGreen));
    leave();
    EXPECT_EQ(edit->Color(), loadedColor);

    // Without the loading step the colours of the moment of entering are the ones restored, not the
    // black on black of nothing recorded.
    auto* unloaded = new TKeloMaskEditBase(&window);
    unloaded->show();
    const relogio::TColor shownColor = unloaded->Color();
    const relogio::TColor shownFont = unloaded->FontColor();
    focus(unloaded);
    leave();
    EXPECT_EQ(unloaded->Color(), shownColor);
    EXPECT_EQ(unloaded->FontColor(), shownFont);
}
