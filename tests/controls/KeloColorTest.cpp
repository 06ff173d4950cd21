// TColor to Qt's colour and back.
#include "KeloColor.h"

#include <gtest/gtest.h>

using namespace kelo;
using namespace relogio;

// TColor keeps red in its low byte and blue in the third, so 0x00D7FFFF gives red 0xFF, green
// 0xFF, blue 0xD7, and alpha never reaches the top byte.
TEST(KeloColor, RedIsTheLowByte) {
    EXPECT_EQ(toQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(0x00D7FFFF), QColor(0xFF, 0xFF, 0xD7));
    EXPECT_EQ(fromQColor(QColor(0xC0, 0xDC, 0xC0)), clMoneyGreen);
    EXPECT_EQ(fromQColor(QColor(1, 2, 3, 4)), 0x00030201u);
}
