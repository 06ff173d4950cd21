// The data-aware edit's required-field settings (TEditKeloRequerido).
#pragma once

#include "Color.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kelo {

/// Whether a data-aware edit is required, and the colours that mark it. Unlike the masked edit's
/// settings, switching the flag off restores nothing: colours applied before stay on the edit.
class TEditKeloRequerido : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Requerido READ Requerido WRITE setRequerido)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)

public:
    /// Serves `control` (its holder), of which it is a child; only a TDBEditKelo takes its colours (through
    /// DataAwareEditOwner).
    explicit TEditKeloRequerido(QWidget* control);

    bool Requerido() const { return FRequerido; }
    void setRequerido(bool value);
    relogio::TColor ColorFont() const { return FColorFont; }
    void setColorFont(relogio::TColor value);
    relogio::TColor Color() const { return FColor; }
    void setColor(relogio::TColor value);

    /// The control given at construction.
    QWidget* Dono() const { return FDono; }

private:
    void apply();

    bool FRequerido = false;
    relogio::TColor FColorFont = relogio::clBlack;
    relogio::TColor FColor = 0x00B9FFFF;
    QPointer<QWidget> FDono;
};

} // namespace kelo
