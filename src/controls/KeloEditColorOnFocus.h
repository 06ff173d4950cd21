// The masked edit's colours while focused, and those to restore (TKeloEditColorOnFocus).
#pragma once

#include "Color.h"

#include <QObject>

namespace kelo {

/// The colours of the focused field, and those to restore when it loses the focus.
class TKeloEditColorOnFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)

public:
    explicit TKeloEditColorOnFocus(QObject* owner);

    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value) { fColor = value; }
    relogio::TColor ColorFont() const { return fColorFont; }
    void setColorFont(relogio::TColor value) { fColorFont = value; }
    relogio::TColor CorOriginal() const { return fCorOriginal; }
    void setCorOriginal(relogio::TColor value) {
        fCorOriginal = value;
        fGravadas = true;
    }
    relogio::TColor CorOriginalFont() const { return fCorOriginalFont; }
    void setCorOriginalFont(relogio::TColor value) {
        fCorOriginalFont = value;
        fGravadas = true;
    }

    /// True once the colours to restore were recorded at loading or written by a program; until then
    /// the edit records them on each entry, so that leaving gives back the colours it had.
    bool Gravadas() const { return fGravadas; }
    /// Records the colours of the moment of entering, without fixing them as the loading step does.
    void gravarAoEntrar(relogio::TColor color, relogio::TColor colorFont) {
        fCorOriginal = color;
        fCorOriginalFont = colorFont;
    }

private:
    relogio::TColor fColor = relogio::clMoneyGreen;
    relogio::TColor fColorFont = relogio::clBlack;
    relogio::TColor fCorOriginal = 0;
    relogio::TColor fCorOriginalFont = 0;
    bool fGravadas = false;
};

} // namespace kelo
