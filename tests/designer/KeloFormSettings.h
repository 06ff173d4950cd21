// The settings KeloForm.ui gives its controls, other than the defaults, and a reader of them that goes
// through the meta-object alone (the plugin's controls are not linked into every test).
#pragma once

#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kelo::testing {

/// One value the form sets: a control's own property, or an owned component's by its path.
struct FormSetting {
    const char* control;
    const char* path;
    QVariant value; ///< an enumeration's as its key
};

inline const std::vector<FormSetting>& formSettings() {
    static const std::vector<FormSetting> settings = {
        {"cpf", "Configuracoes/TipoEdit", QStringLiteral("tpCpfCnpj")},
        {"cpf", "CharCase", QStringLiteral("ecNormal")},
        {"cpf", "Configuracoes/Requerido/Requerido", true},
        {"cpf", "Configuracoes/Requerido/Color", 0x00C0E0FFu},
        {"cpf", "toolTip", QStringLiteral("Somente os números")},
        {"cpf", "KeloHint/Ativo", true},
        {"cpf", "KeloHint/MostrarHintAoEntrar", true},
        {"cpf", "KeloHint/Align", QStringLiteral("aaBottom")},
        {"cpf", "CaptionLabel/Caption", QStringLiteral("CPF do cliente")},
        {"cpf", "CaptionLabel/LabelPosition", QStringLiteral("lpAbove")},
        {"valor", "Configuracoes/TipoEdit", QStringLiteral("tpValor")},
        {"valor", "Configuracoes/Decimais", 2},
        {"valor", "Configuracoes/EditAlign", QStringLiteral("eaRight")},
        {"valor", "Configuracoes/ColorOnFocus/Color", 0x00E0FFE0u},
        {"valor", "SomenteNumeros", true},
        {"uf", "CaptionLabel/Caption", QStringLiteral("UF")},
        {"uf", "CaptionLabel/LabelPosition", QStringLiteral("lpRight")},
        {"uf", "CaptionLabel/LabelSpacing", 8},
        {"cnpj", "Tipo", QStringLiteral("tpCpfCnpj")},
        {"cnpj", "Requerido/Requerido", true},
        {"cnpj", "Requerido/Color", 0x00D0D0FFu},
        {"cnpj", "ColorFocus/Color", 0x00C0FFFFu},
        {"salvar", "text", QStringLiteral("Salvar")},
        {"salvar", "Rounded", true},
        {"salvar", "FocusType", QStringLiteral("ftNone")},
        {"salvar", "Appearance/BorderColor", 0x00804000u},
        {"salvar", "Appearance/Color", 0x00FFE0C0u},
        {"salvar", "Appearance/ColorTo", 0x00FFA080u},
        {"salvar", "Appearance/ColorHot", 0x00C0E0FFu},
        {"salvar", "Appearance/ColorHotTo", 0x0080FFFFu},
    };
    return settings;
}

/// The value at `path` ("Tipo", "KeloHint/Ativo"): each name before the last is a published property
/// holding a component; an enumeration's value comes as its key. Invalid when the path leads nowhere.
inline QVariant readSetting(const QObject* object, const QString& path) {
    const QStringList names = path.split(u'/');
    for (qsizetype i = 0; object && i + 1 < names.size(); ++i)
        object = object->property(names[i].toLatin1().constData()).value<QObject*>();
    if (!object)
        return {};
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(names.last().toLatin1().constData());
    if (index < 0)
        return {};
    const QMetaProperty property = meta->property(index);
    const QVariant value = property.read(object);
    if (property.isEnumType())
        return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    return value;
}

} // namespace kelo::testing
