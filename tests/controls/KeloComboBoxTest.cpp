// The combo box with a caption: what is its own beside the caption both labelled controls share.
#include "KeloComboBox.h"

#include "LabelWindowTest.h"

#include <QColor>
#include <QPalette>

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::LabelWindowTest;

namespace {

TEST_F(LabelWindowTest, TheComboBoxsTextColourStaysOffTheLabel) {
    const QColor before = combo->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText);
    QPalette colours = combo->palette();
    colours.setColor(QPalette::Text, Qt::red);
    colours.setColor(QPalette::ButtonText, Qt::red);
    colours.setColor(QPalette::WindowText, Qt::red);
    combo->setPalette(colours);
    EXPECT_EQ(combo->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText), before);
}

} // namespace
