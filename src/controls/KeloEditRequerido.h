// The masked edit's required-field settings (TKeloEditRequerido).
#pragma once

#include "Color.h"

#include <QObject>

namespace kelo {

class KeloEditOwner;

/// Whether a field is required, and the colours that mark a required field.
class TKeloEditRequerido : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Requerido READ Requerido WRITE setRequerido)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)

public:
    /// Created by the field settings, its owner; serves the edit that owns them.
    explicit TKeloEditRequerido(QObject* owner);

    bool Requerido() const { return fRequerido; }
    /// Applies the required colours (on) or the colours recorded before (off), on every write.
    void setRequerido(bool value);
    relogio::TColor ColorFont() const { return fColorFont; }
    void setColorFont(relogio::TColor value);
    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value);

    /// Records the edit's present colours as those to restore, unless the field is required.
    void setBackupColor();

private:
    KeloEditOwner* fEdit = nullptr;
    bool fRequerido = false;
    relogio::TColor fColorFont = relogio::clBlue;
    relogio::TColor fColor = 0x00D7FFFF;
    relogio::TColor fColorBackup = 0;
    relogio::TColor fColorFontBackup = 0;
};

} // namespace kelo
