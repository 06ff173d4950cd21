// The masked edit's field settings: kind, decimals, alignment, automatic width, and their effects.
#include "KeloConfiguracoes.h"

#include "Error.h"
#include "KeloComponent.h"

namespace kelo {

using relogio::Error;

// Throws when `owner` is not a KeloEditOwner, before any part is created.
TKeloConfiguracoes::TKeloConfiguracoes(QObject* owner)
    : QObject(owner), fEdit(dynamic_cast<KeloEditOwner*>(owner)) {
    if (!fEdit)
        throw Error(QStringLiteral("AOwner necessita ser TKeloMaskEditBase"));
    // Connected before the first setObjectName. At that point fRequerido and fColorOnFocus are
    // still null, so nameParts skips them and they keep their own names until this object is
    // renamed.
    connect(this, &QObject::objectNameChanged, this, &TKeloConfiguracoes::nameParts);
    setObjectName(QStringLiteral("Configuracoes"));
    fAutoWidth = true;
    fTipoEdit = tpString;
    fRequerido = new TKeloEditRequerido(this);
    addOwnedComponent(this, fRequerido);
    fColorOnFocus = new TKeloEditColorOnFocus(this);
    addOwnedComponent(this, fColorOnFocus);
}

// Renames the parts after this object, e.g. "Configuracoes" gives "reqConfiguracoes" and
// "cofConfiguracoes".
void TKeloConfiguracoes::nameParts(const QString& name) {
    if (fRequerido)
        fRequerido->setObjectName(QStringLiteral("req") + name);
    if (fColorOnFocus)
        fColorOnFocus->setObjectName(QStringLiteral("cof") + name);
}

// Raises only for a value above 0 on a kind other than tpValor, setting fDecimais to 0 before
// throwing. A value of 0 or less is stored for any kind.
void TKeloConfiguracoes::setDecimais(int value) {
    if (fTipoEdit != tpValor && value > 0) {
        fDecimais = 0;
        throw Error(QStringLiteral("Impossível definir decimais para um edit que não seja do tipo tpValor"));
    }
    fDecimais = value;
}

// Values above eaCenter and the present value return early, so the edit is rebuilt only on a real
// change.
void TKeloConfiguracoes::setEditAlign(TKeloEditAlign value) {
    if (value > eaCenter || value == fEditAlign)
        return;
    fEditAlign = value;
    fEdit->ownerAlignmentChanged();
}

// The order is alignment, then the kind's default maximum length, then decimals cleared.
// setDecimais(0) cannot throw, since 0 is not above 0. Last, MensagemVazio is cleared through the
// components the edit owns.
void TKeloConfiguracoes::setTipoEdit(TKeloTipoEdit value) {
    // An ordinal written by name may lie outside the kinds; it would index past the defaults.
    if (value >= KeloTipoEditCount || value == fTipoEdit)
        return;
    fTipoEdit = value;
    setEditAlign(value == tpCodigo || value == tpValor ? eaRight : eaLeft);
    fEdit->setOwnerMaxLength(fieldKindDefaults(value).maxLength);
    if (value != tpValor)
        setDecimais(0);
    DefinirPropriedade(parent(), QStringLiteral("MensagemVazio"), QString());
}

// The flag is stored in either case. Switching it on only writes the edit's present maximum length
// back to it.
void TKeloConfiguracoes::setAutoWidth(bool value) {
    fAutoWidth = value;
    if (value)
        fEdit->setOwnerMaxLength(fEdit->ownerMaxLength());
}

// Goes through the setters, which also set Gravadas, so these colours stay fixed instead of being
// recorded on each entry.
void TKeloConfiguracoes::ajustaCorOnFocus() {
    fColorOnFocus->setCorOriginal(fEdit->ownerColor());
    fColorOnFocus->setCorOriginalFont(fEdit->ownerFontColor());
}

// Depth-first over owned components: a component that has the property (writable or not) takes the
// value and is not searched below; any other is searched through its own owned components.
void TKeloConfiguracoes::DefinirPropriedade(QObject* component, const QString& name, const QVariant& value) {
    for (QObject* owned : ownedComponents(component)) {
        if (writePropertyNoCase(owned, name, value))
            continue;
        DefinirPropriedade(owned, name, value);
    }
}

} // namespace kelo
