// What a field looks like as the style paints it: the colour that fills most of its inside, and
// whether its text stands out from that colour enough to be read.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <map>

namespace kelo::testing {

struct PaintedField {
    QColor background;
    /// Pixels much brighter or darker than the background: the text's strokes.
    int textPixels = 0;
};

inline PaintedField paintedField(QWidget* field) {
    const QImage image = field->grab().toImage();
    // Inside the frame and its focus mark.
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb most = 0;
    int best = 0;
    for (const auto& [colour, count] : counts)
        if (count > best) {
            best = count;
            most = colour;
        }
    PaintedField painted;
    painted.background = QColor::fromRgb(most);
    const int backgroundLightness = qGray(most);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - backgroundLightness) > 90)
                ++painted.textPixels;
    return painted;
}

} // namespace kelo::testing
