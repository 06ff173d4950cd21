// TColor to Qt's colour and back, system colours looked up in the application's palette.
#include "KeloColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace kelo {

using relogio::clSystemColor;
using relogio::TColor;

namespace {
// Maps the low byte of a system colour to a palette role. `group` is Active for every index except
// 17, which reads Text from the Disabled group. Any index not listed falls back to Window.
QPalette::ColorRole systemRole(quint32 index, QPalette::ColorGroup& group) {
    group = QPalette::Active;
    switch (index) {
    case 5: return QPalette::Base; // window background
    case 8: return QPalette::Text; // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;                           // button face
    case 16: return QPalette::Dark;                             // button shadow
    case 17: group = QPalette::Disabled; return QPalette::Text; // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light; // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}
} // namespace

// A value whose top byte equals clSystemColor is looked up in the current application palette on
// each call, so a palette change shows on the next conversion. Otherwise the low byte is red, the
// next green and the third blue: 0x00D0A070 gives red 0x70, green 0xA0, blue 0xD0.
QColor toQColor(TColor color) {
    if ((color & 0xFF000000u) == clSystemColor) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = systemRole(color & 0xFFu, group);
        return QGuiApplication::palette().color(group, role);
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// toRgb first, so a colour given as HSV or another spec yields RGB channels. The top byte of the
// result is 0, so a system colour converted back becomes a fixed RGB value that no longer follows
// the palette.
TColor fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}

} // namespace kelo
