// The masked edit's required-field settings: the flag, and the colours backed up and put back.
#include "KeloEditRequerido.h"

#include "KeloEditOwner.h"

namespace kelo {

using relogio::TColor;

TKeloEditRequerido::TKeloEditRequerido(QObject* owner)
    : QObject(owner), fEdit(dynamic_cast<KeloEditOwner*>(owner ? owner->parent() : nullptr)) {
    setObjectName(QStringLiteral("EditRequerido"));
    setBackupColor();
}

void TKeloEditRequerido::setRequerido(bool value) {
    fRequerido = value;
    if (!fEdit)
        return;
    if (value) {
        fEdit->setOwnerColor(fColor);
        fEdit->setOwnerFontColor(fColorFont);
    } else {
        // Writing the background makes the edit record its colours again, the required text colour
        // among them; the colours to restore are taken before that.
        const TColor color = fColorBackup;
        const TColor colorFont = fColorFontBackup;
        fEdit->setOwnerColor(color);
        fEdit->setOwnerFontColor(colorFont);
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
    fColorBackup = fEdit->ownerColor();
    fColorFontBackup = fEdit->ownerFontColor();
}

} // namespace kelo
