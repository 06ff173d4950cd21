/*
 * Derives an edit's border margin from the application font: twice its internal leading, the
 * height beyond the pixel size, never negative.
 */
#include "KeloEditBase.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace kelo {

int defaultFontBorderMargin() {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int internalLeading = metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize();
    return 2 * std::max(0, internalLeading);
}

} // namespace kelo
