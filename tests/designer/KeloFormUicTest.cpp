// KeloForm.ui as uic builds it: every value the form sets is there, and each control is the same, as
// its properties say and as it paints, as one set up in code.
#include "ui_KeloForm.h"

#include "KeloFormSettings.h"
#include "KeloOwnedProperties.h"

#include <QDebug>
#include <QImage>
#include <QMetaProperty>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kelo;
using kelo::testing::formSettings;
using kelo::testing::readSetting;

namespace {

// KeloForm.ui's controls, set up through their own classes' setters.
void setUpInCode(QWidget* window) {
    window->setObjectName(QStringLiteral("KeloForm"));
    // The same object name and size as the form, so that both windows are laid out alike.
    window->resize(400, 200);

    auto* cpf = new TKeloEditLabel(window);
    cpf->setObjectName(QStringLiteral("cpf"));
    cpf->setGeometry(20, 40, 160, 22);
    cpf->Configuracoes()->setTipoEdit(tpCpfCnpj);
    cpf->setCharCase(TKeloMaskEditBase::ecNormal);
    cpf->Configuracoes()->Requerido()->setRequerido(true);
    cpf->Configuracoes()->Requerido()->setColor(0x00C0E0FF);
    cpf->KeloHint()->setAtivo(true);
    cpf->KeloHint()->setMostrarHintAoEntrar(true);
    cpf->KeloHint()->setAlign(TKeloHint::aaBottom);
    cpf->CaptionLabel()->setLabelPosition(lpAbove);

    auto* valor = new TKeloMaskEditBase(window);
    valor->setObjectName(QStringLiteral("valor"));
    valor->setGeometry(220, 40, 120, 22);
    valor->Configuracoes()->setTipoEdit(tpValor);
    valor->Configuracoes()->setDecimais(2);
    valor->Configuracoes()->setEditAlign(eaRight);
    valor->Configuracoes()->ColorOnFocus()->setColor(0x00E0FFE0);
    valor->setSomenteNumeros(true);

    auto* uf = new TKeloComboBox(window);
    uf->setObjectName(QStringLiteral("uf"));
    uf->setGeometry(20, 100, 80, 24);
    uf->CaptionLabel()->setLabelPosition(lpRight);
    uf->CaptionLabel()->setLabelSpacing(8);

    auto* cnpj = new TDBEditKelo(window);
    cnpj->setObjectName(QStringLiteral("cnpj"));
    cnpj->setGeometry(220, 100, 150, 22);
    cnpj->setTipo(TDBEditKelo::tpCpfCnpj);
    cnpj->Requerido()->setRequerido(true);
    cnpj->Requerido()->setColor(0x00D0D0FF);
    cnpj->ColorFocus()->setColor(0x00C0FFFF);

    auto* salvar = new TButtonKelo(window);
    salvar->setObjectName(QStringLiteral("salvar"));
    salvar->setGeometry(270, 150, 100, 30);
    salvar->setRounded(true);
    salvar->setFocusType(TButtonKelo::ftNone);
    // Appearance's values are plain fields here, assigned directly rather than through setters.
    salvar->Appearance()->BorderColor = 0x00804000;
    salvar->Appearance()->Color = 0x00FFE0C0;
    salvar->Appearance()->ColorTo = 0x00FFA080;
    salvar->Appearance()->ColorHot = 0x00C0E0FF;
    salvar->Appearance()->ColorHotTo = 0x0080FFFF;

    // The texts last, as uic's retranslateUi sets them.
    cpf->setToolTip(QStringLiteral("Somente os números"));
    cpf->CaptionLabel()->setCaption(QStringLiteral("CPF do cliente"));
    uf->CaptionLabel()->setCaption(QStringLiteral("UF"));
    salvar->setText(QStringLiteral("Salvar"));
}

// Every readable property of the control's classes (the pointers to its parts aside), by name.
QVariantMap ownValues(const QObject* control) {
    // Collects the values of every property in the class chain, QObject's and QWidget's included.
    QVariantMap values;
    const QMetaObject* meta = control->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(control);
        // Icons have no equality: a value unequal to itself tells nothing.
        if (!(property.metaType().flags() & QMetaType::PointerToQObject) && value == value)
            values.insert(QLatin1String(property.name()), value);
    }
    return values;
}

// The names whose values differ between the two maps, with both values, for a readable failure.
std::string differences(const QVariantMap& a, const QVariantMap& b) {
    std::string out;
    // The union of both key sets means a property present on one side only is listed too, because
    // value() gives an invalid QVariant for a missing key.
    QSet<QString> keys(a.keyBegin(), a.keyEnd());
    keys.unite(QSet<QString>(b.keyBegin(), b.keyEnd()));
    for (const QString& key : keys) {
        if (a.value(key) != b.value(key)) {
            QString line;
            // QDebug writes the name and both values into the string, separated by spaces.
            QDebug(&line) << key << a.value(key) << b.value(key);
            out += line.toStdString() + "\n";
        }
    }
    return out;
}

// The owned components' values keyed by path; a repeated path keeps its last value.
QVariantMap settingValues(const QObject* control) {
    QVariantMap values;
    for (const OwnedProperty& setting : ownedProperties(control))
        values.insert(setting.path, setting.value);
    return values;
}

// Null when the control has no CaptionLabel, or that component has no caption widget.
QWidget* captionOf(const QObject* control) {
    const QObject* caption = control->property("CaptionLabel").value<QObject*>();
    return caption ? caption->property("LabelCaption").value<QWidget*>() : nullptr;
}

// The same check as the QUiLoader test, but on the form uic generated and compiled in.
TEST(KeloFormThroughUic, HoldsEveryValueTheFormSets) {
    QWidget window;
    Ui::KeloForm form;
    form.setupUi(&window);
    for (const auto& setting : formSettings()) {
        const QObject* control = window.findChild<QObject*>(QLatin1String(setting.control));
        ASSERT_NE(control, nullptr) << setting.control;
        EXPECT_EQ(readSetting(control, QLatin1String(setting.path)), setting.value)
            << setting.control << " " << setting.path;
    }
}

TEST(KeloFormThroughUic, EachControlIsTheSameAsOneSetUpInCode) {
    QWidget fromForm;
    Ui::KeloForm form;
    form.setupUi(&fromForm);
    QWidget inCode;
    setUpInCode(&inCode);

    for (const char* name : {"cpf", "valor", "uf", "cnpj", "salvar"}) {
        SCOPED_TRACE(name);
        auto* formed = fromForm.findChild<QWidget*>(QLatin1String(name));
        auto* coded = inCode.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(formed, nullptr);
        ASSERT_NE(coded, nullptr);
        // An empty string means no difference; when there is one, the message lists each differing
        // name with both of its values.
        EXPECT_EQ(differences(ownValues(formed), ownValues(coded)), "");
        EXPECT_EQ(differences(settingValues(formed), settingValues(coded)), "");
        // The two controls must paint pixel for pixel alike, not only report equal properties.
        EXPECT_EQ(formed->grab().toImage(), coded->grab().toImage());
        QWidget* formedCaption = captionOf(formed);
        QWidget* codedCaption = captionOf(coded);
        // Either both controls have a caption widget or neither does; only then are their places
        // and pictures compared.
        ASSERT_EQ(formedCaption == nullptr, codedCaption == nullptr);
        if (formedCaption) {
            // The captions sit on the window, not in the control, so their geometry is checked on
            // its own.
            EXPECT_EQ(formedCaption->geometry(), codedCaption->geometry());
            EXPECT_EQ(formedCaption->grab().toImage(), codedCaption->grab().toImage());
        }
    }
}

} // namespace
