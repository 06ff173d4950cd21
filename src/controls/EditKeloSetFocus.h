// The data-aware edit's focus colours, and the colours it had before (TEditKeloSetFocus).
#pragma once

#include "Color.h"

#include <QObject>

class QWidget;

namespace kelo {

/// The colours of the focused data-aware edit, and those it had before it took the focus.
class TEditKeloSetFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 OldColor READ OldColor WRITE setOldColor)
    Q_PROPERTY(quint32 OldColorFont READ OldColorFont WRITE setOldColorFont)

public:
    /// A child of `control`, which it does not otherwise keep.
    explicit TEditKeloSetFocus(QWidget* control);

    relogio::TColor Color() const { return FColor; }
    void setColor(relogio::TColor value) { FColor = value; }
    relogio::TColor ColorFont() const { return FColorFont; }
    void setColorFont(relogio::TColor value) { FColorFont = value; }
    relogio::TColor OldColor() const { return FOldColor; }
    void setOldColor(relogio::TColor value) { FOldColor = value; }
    relogio::TColor OldColorFont() const { return FOldFontColor; }
    void setOldColorFont(relogio::TColor value) { FOldFontColor = value; }

private:
    relogio::TColor FColor = relogio::clMoneyGreen;
    relogio::TColor FOldColor = 0;
    relogio::TColor FColorFont = relogio::clBlack;
    relogio::TColor FOldFontColor = 0;
};

} // namespace kelo
