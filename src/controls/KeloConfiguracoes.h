// The masked edit's field settings object (TKeloConfiguracoes).
#pragma once

#include "KeloEditColorOnFocus.h"
#include "KeloEditOwner.h"
#include "KeloEditRequerido.h"
#include "KeloTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace kelo {

/// The field settings of a masked edit: kind, decimals, alignment, automatic width, and the required
/// and focus colours beneath.
class TKeloConfiguracoes : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Decimais READ Decimais WRITE setDecimais)
    Q_PROPERTY(kelo::TKeloEditAlign EditAlign READ EditAlign WRITE setEditAlign)
    Q_PROPERTY(kelo::TKeloTipoEdit TipoEdit READ TipoEdit WRITE setTipoEdit)
    Q_PROPERTY(kelo::TKeloEditRequerido* Requerido READ Requerido CONSTANT)
    Q_PROPERTY(kelo::TKeloEditColorOnFocus* ColorOnFocus READ ColorOnFocus CONSTANT)
    Q_PROPERTY(bool AutoWidth READ AutoWidth WRITE setAutoWidth)

public:
    /// Raises "AOwner necessita ser TKeloMaskEditBase" when `owner` is not a masked edit.
    explicit TKeloConfiguracoes(QObject* owner);

    int Decimais() const { return fDecimais; }
    /// Raises when decimals above 0 are asked of a field that is not tpValor (Decimais is 0 then).
    void setDecimais(int value);
    TKeloEditAlign EditAlign() const { return fEditAlign; }
    /// A new alignment rebuilds the edit so that it takes effect.
    void setEditAlign(TKeloEditAlign value);
    TKeloTipoEdit TipoEdit() const { return fTipoEdit; }
    /// A new kind brings its alignment, maximum length and decimals.
    void setTipoEdit(TKeloTipoEdit value);
    TKeloEditRequerido* Requerido() const { return fRequerido; }
    TKeloEditColorOnFocus* ColorOnFocus() const { return fColorOnFocus; }
    bool AutoWidth() const { return fAutoWidth; }
    /// Switching it on makes the edit compute its width again.
    void setAutoWidth(bool value);

    /// Records the edit's present colours as those to restore on leaving it.
    void ajustaCorOnFocus();

private:
    void nameParts(const QString& name);
    void DefinirPropriedade(QObject* component, const QString& name, const QVariant& value);

    KeloEditOwner* fEdit = nullptr;
    int fDecimais = 0;
    TKeloEditAlign fEditAlign = eaLeft;
    TKeloTipoEdit fTipoEdit = tpString;
    TKeloEditRequerido* fRequerido = nullptr;
    TKeloEditColorOnFocus* fColorOnFocus = nullptr;
    bool fAutoWidth = true;
};

} // namespace kelo
