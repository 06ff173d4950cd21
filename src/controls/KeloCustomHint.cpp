// The balloon window: a tool-tip frame painting its text word-wrapped.
#include "KeloCustomHint.h"

#include "KeloHint.h"

#include <QFontMetrics>
#include <QPainter>

namespace kelo {

TKeloCustomHint::TKeloCustomHint(TKeloHint* owner) : QFrame(nullptr, Qt::ToolTip), fDono(owner) {
    setObjectName(QStringLiteral("KeloCustomHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
}

TKeloHint* TKeloCustomHint::Dono() const {
    return fDono;
}

QRect TKeloCustomHint::calcHintRect(int maxWidth, const QString& text) const {
    const QRect needed =
        QFontMetrics(font()).boundingRect(QRect(0, 0, maxWidth, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
    // Room for the frame and for the 2 pixels the text is drawn in from the left and top.
    return QRect(0, 0, needed.width() + 6, needed.height() + 4);
}

void TKeloCustomHint::activateHint(const QRect& screenRect, const QString& text) {
    fText = text;
    setGeometry(screenRect);
    show();
    raise();
    update();
}

void TKeloCustomHint::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect().adjusted(2, 2, 0, 0);
    // No mnemonic flag: an ampersand is drawn as itself.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, fText);
}

} // namespace kelo
