// One control of the Kelo library in Qt Designer, and the presentation of its owned components' settings.
#include "KeloWidgetPlugin.h"

#include "KeloOwnedProperties.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

#include <utility>

namespace kelo::designer {

namespace {

// Puts each owned component's settings in a group of the property editor named after the component
// ("Configuracoes", "KeloHint"), and hides what a form must not hold.
void presentSettings(QDesignerFormEditorInterface* core, QWidget* widget) {
    auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(core->extensionManager(), widget);
    if (!sheet)
        return;
    for (int i = 0; i < sheet->count(); ++i) {
        const QString name = sheet->propertyName(i);
        const qsizetype slash = name.indexOf(u'/');
        if (slash > 0)
            sheet->setPropertyGroup(i, name.left(slash));
    }
    // The data-aware edit's Caption is another name of its text: uic would write it as a call of a
    // setCaption the class does not have.
    if (widget->inherits("kelo::TDBEditKelo")) {
        const int caption = sheet->indexOf(QStringLiteral("Caption"));
        if (caption >= 0)
            sheet->setVisible(caption, false);
    }
}

bool isKeloControl(const QWidget* widget) {
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass()) {
        if (QLatin1String(meta->className()).startsWith(QLatin1String("kelo::")))
            return true;
    }
    return false;
}

} // namespace

void publishOwnedSettings(QWidget* control) {
    for (const OwnedProperty& setting : ownedProperties(control))
        control->setProperty(setting.path.toUtf8().constData(), setting.value);
}

KeloWidgetPlugin::KeloWidgetPlugin(ControlDescription description, QObject* parent)
    : QObject(parent), fDescription(std::move(description)) {}

QIcon KeloWidgetPlugin::icon() const {
    // Drawn when Designer first asks: painting needs the application, which exists by then.
    if (fIcon.isNull())
        fIcon = fDescription.icon();
    return fIcon;
}

QString KeloWidgetPlugin::domXml() const {
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n")
        .arg(fDescription.className, fDescription.objectName)
        .arg(fDescription.size.width())
        .arg(fDescription.size.height());
}

void KeloWidgetPlugin::initialize(QDesignerFormEditorInterface* core) {
    if (fInitialized)
        return;
    fInitialized = true;
    // Every control of the collection is initialised with the same editor: one hook serves them all.
    static const char hooked[] = "_kelo_settings_presented";
    if (!core || core->property(hooked).toBool() || !core->formWindowManager())
        return;
    core->setProperty(hooked, true);
    connect(core->formWindowManager(), &QDesignerFormWindowManagerInterface::formWindowAdded, core,
            [core](QDesignerFormWindowInterface* form) {
                connect(form, &QDesignerFormWindowInterface::widgetManaged, form, [core](QWidget* widget) {
                    if (isKeloControl(widget))
                        presentSettings(core, widget);
                });
            });
}

QWidget* KeloWidgetPlugin::createWidget(QWidget* parent) {
    QWidget* control = fDescription.create(parent);
    publishOwnedSettings(control);
    return control;
}

} // namespace kelo::designer
