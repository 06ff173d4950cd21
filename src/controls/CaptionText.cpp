// The caption's label: sized to its text and font by one path, however the text is written.
#include "CaptionText.h"

#include <QEvent>

namespace kelo {

CaptionText::CaptionText() {
    // Transparent, as a caption on a coloured panel must be.
    setAutoFillBackground(false);
}

void CaptionText::setText(const QString& text) {
    QLabel::setText(text);
    fitText();
}

void CaptionText::fitText() {
    // A label is fitted once per text: a size given to it by hand stays until its text changes.
    if (fFittedText == text())
        return;
    fFittedText = text();
    const int right = x() + width();
    adjustSize();
    if (alignment() & Qt::AlignRight)
        move(right - width(), y());
    emit fitted();
}

void CaptionText::setVisible(bool visible) {
    fWantsVisible = visible;
    if (!parentWidget())
        return;
    QLabel::setVisible(visible);
}

void CaptionText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A caption is as large as its text: a new font changes its size before it is placed again.
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

void CaptionText::paintEvent(QPaintEvent* event) {
    // A text written through QLabel's own setter is caught up with before it shows cut off.
    fitText();
    QLabel::paintEvent(event);
}

} // namespace kelo
