#include "EditKeloRequerido.h"

#include "DBEditKelo.h"

#include <QWidget>

namespace kelo {

using relogio::TColor;

TEditKeloRequerido::TEditKeloRequerido(QWidget* control) : QObject(control) {
    setObjectName(QStringLiteral("Requerido"));
    FRequerido = false;
    // Through the writes, which apply nothing yet: the flag is off and there is no holder.
    setColor(0x00D7FFFF);
    setColorFont(relogio::clBlue);
    FDono = control;
}

void TEditKeloRequerido::apply() {
    if (!FRequerido)
        return;
    if (auto* edit = qobject_cast<TDBEditKelo*>(FDono.data())) {
        edit->setColor(FColor);
        edit->setFontColor(FColorFont);
    }
}

void TEditKeloRequerido::setRequerido(bool value) {
    FRequerido = value;
    apply();
}

void TEditKeloRequerido::setColorFont(TColor value) {
    FColorFont = value;
    apply();
}

void TEditKeloRequerido::setColor(TColor value) {
    FColor = value;
    apply();
}

} // namespace kelo
