// The data-aware edit's required-field settings: the flag and the colours applied to the edit.
#include "EditKeloRequerido.h"

#include "DataAwareEditOwner.h"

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
    if (auto* owner = dynamic_cast<DataAwareEditOwner*>(FDono.data())) {
        owner->setOwnerColor(FColor);
        owner->setOwnerFontColor(FColorFont);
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
