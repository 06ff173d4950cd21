// The balloon hint's window (TKeloCustomHint).
#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>

namespace kelo {

class TKeloHint;

/// The balloon window: a tool-tip window that paints its text word-wrapped, 2 pixels in.
class TKeloCustomHint : public QFrame {
    Q_OBJECT

public:
    /// A top-level window, owned by the application; `owner` is the hint that shows it.
    explicit TKeloCustomHint(TKeloHint* owner);

    /// The hint that shows this window.
    TKeloHint* Dono() const;
    void setDono(TKeloHint* dono) { fDono = dono; }

    /// The text given at activation.
    const QString& text() const { return fText; }
    /// The rectangle, from 0, 0, that the text needs within `maxWidth`, margins included.
    QRect calcHintRect(int maxWidth, const QString& text) const;
    /// Shows the window at `screenRect` with `text`, on top and without taking the focus.
    void activateHint(const QRect& screenRect, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TKeloHint> fDono;
    QString fText;
};

} // namespace kelo
