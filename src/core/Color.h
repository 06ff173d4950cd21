// TColor, the stored colour (0x00BBGGRR), and its named constants.
#pragma once

#include <QtGlobal>

namespace relogio {

/// A colour as the control library stores it: 0x00BBGGRR (red in the low byte); values with the high
/// byte 0xFF name a system colour by its index in the low byte. Its conversion to Qt's colour, which needs
/// QtGui, is the control library's (KeloColor.h).
using TColor = quint32;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clMoneyGreen = 0x00C0DCC0;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

} // namespace relogio
