// The labelled edit: what is its own beside the caption both labelled controls share.
#include "KeloEditLabel.h"

#include "LabelWindowTest.h"

#include "Color.h"
#include "TestText.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::LabelWindowTest;
using relogio::testing::u;

namespace {

// The new font reaches the caption label, pixel size 20 included, while the red text colour stays
// on the edit and the label keeps its window text colour.
TEST_F(LabelWindowTest, TheEditsTextColourStaysOffTheLabel) {
    const QColor before = edit->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText);
    edit->setFontColor(relogio::clRed);
    QFont font = edit->font();
    font.setPixelSize(20);
    edit->setFont(font);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->font().pixelSize(), 20);
    EXPECT_EQ(edit->CaptionLabel()->LabelCaption()->palette().color(QPalette::WindowText), before);
}

// With a caption label attached, renaming still prefixes the settings and hint names, giving
// cfgedHora and ahedHora.
TEST_F(LabelWindowTest, TheEditsOtherPartsAreStillNamed) {
    edit->setObjectName(u("edHora"));
    EXPECT_EQ(edit->Configuracoes()->objectName(), u("cfgedHora"));
    EXPECT_EQ(edit->KeloHint()->objectName(), u("ahedHora"));
}

} // namespace
