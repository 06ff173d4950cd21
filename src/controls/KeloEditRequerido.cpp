#include "KeloEditRequerido.h"

#include "KeloMaskEditBase.h"

namespace kelo {

using relogio::TColor;

TKeloEditRequerido::TKeloEditRequerido(QObject* owner)
    : QObject(owner), fEdit(qobject_cast<TKeloMaskEditBase*>(owner ? owner->parent() : nullptr)) {
    setObjectName(QStringLiteral("EditRequerido"));
    setBackupColor();
}

void TKeloEditRequerido::setRequerido(bool value) {
    fRequerido = value;
    if (!fEdit)
        return;
    if (value) {
        fEdit->setColor(fColor);
        fEdit->setFontColor(fColorFont);
    } else {
        // Writing the background makes the edit record its colours again, the required text colour
        // among them; the colours to restore are taken before that.
        const TColor color = fColorBackup;
        const TColor colorFont = fColorFontBackup;
        fEdit->setColor(color);
        fEdit->setFontColor(colorFont);
    }
}

void TKeloEditRequerido::setColorFont(TColor value) {
    fColorFont = value;
    setRequerido(fRequerido);
}

void TKeloEditRequerido::setColor(TColor value) {
    fColor = value;
    setRequerido(fRequerido);
}

void TKeloEditRequerido::setBackupColor() {
    if (fRequerido || !fEdit)
        return;
    fColorBackup = fEdit->Color();
    fColorFontBackup = fEdit->FontColor();
}

} // namespace kelo
