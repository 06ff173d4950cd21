// The one boundary between the stored colours and Qt's: the controls are its only users, and the only
// part of the program that may use QtGui.
#pragma once

#include "Color.h"

#include <QColor>

namespace kelo {

/// The Qt colour of a TColor; a system colour is looked up in the application's palette.
QColor toQColor(relogio::TColor color);
/// The TColor of a Qt colour (plain RGB; the alpha channel is dropped).
relogio::TColor fromQColor(const QColor& color);

} // namespace kelo
