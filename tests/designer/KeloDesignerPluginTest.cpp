// The Kelo Designer plugin loaded as Qt Designer loads it, and KeloForm.ui loaded through it by
// QUiLoader. The controls are not linked here: they come from the plugin, as in Designer.
#include "KeloFormSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using kelo::testing::formSettings;
using kelo::testing::readSetting;

namespace {

// The built plugin's path, given to the test by the build as a macro.
const QString pluginFile = QStringLiteral(KELO_DESIGNER_PLUGIN);

QDesignerCustomWidgetCollectionInterface* collection() {
    // Being static, the loader and instance are made once per process, so the plugin stays loaded
    // for every test. A null instance records a failure at each call, with the loader's reason.
    static QPluginLoader loader(pluginFile);
    static QDesignerCustomWidgetCollectionInterface* instance =
        qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    EXPECT_NE(instance, nullptr) << loader.errorString().toStdString();
    return instance;
}

// Searches linearly by the name the plugin reports. It gives null when the plugin did not load or
// no entry has that class name.
QDesignerCustomWidgetInterface* entry(const QString& className) {
    if (!collection())
        return nullptr;
    for (QDesignerCustomWidgetInterface* widget : collection()->customWidgets()) {
        if (widget->name() == className)
            return widget;
    }
    return nullptr;
}

struct ControlCase {
    // The class name as the meta-object reports it, namespace included.
    const char* className;
    const char* qtBase;
    const char* header;
    /// One owned component's setting the control must offer as its own property, and a value for it
    /// other than the default.
    const char* setting;
    // Must differ from the control's default; the test asserts this before writing it.
    QVariant changed;
};

// These five classes are the whole set the plugin must offer, checked by the first test.
const ControlCase controls[] = {
    {"kelo::TKeloMaskEditBase", "QLineEdit", "KeloMaskEditBase.h", "Configuracoes/Requerido/Color",
     0x00123456u},
    {"kelo::TKeloEditLabel", "QLineEdit", "KeloEditLabel.h", "CaptionLabel/LabelPosition",
     QStringLiteral("lpBelow")},
    {"kelo::TKeloComboBox", "QComboBox", "KeloComboBox.h", "CaptionLabel/Caption", QStringLiteral("Nome")},
    {"kelo::TButtonKelo", "QAbstractButton", "ButtonKelo.h", "Appearance/ColorHot", 0x00123456u},
    {"kelo::TDBEditKelo", "QLineEdit", "DBEditKelo.h", "ColorFocus/Color", 0x00123456u},
};

// Prints only the class name, since the QVariant member has no printer.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.className;
}

// The class of the widget a plugin's starting form (domXml) makes.
QString domXmlClass(const QString& xml) {
    QXmlStreamReader reader(xml);
    // Walks down the start elements and returns the class of the first widget element reached; the
    // result is empty when there is none.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("widget"))
            return reader.attributes().value(QLatin1String("class")).toString();
    }
    return {};
}

TEST(KeloDesignerPlugin, OffersEveryControlInTheKeloGroupWithItsOwnIconAndTip) {
    ASSERT_NE(collection(), nullptr);
    QStringList names;
    std::map<QString, QImage> icons;
    for (QDesignerCustomWidgetInterface* widget : collection()->customWidgets()) {
        const QString name = widget->name();
        names << name;
        EXPECT_EQ(widget->group(), QStringLiteral("Kelo")) << name.toStdString();
        EXPECT_FALSE(widget->toolTip().isEmpty()) << name.toStdString();
        EXPECT_FALSE(widget->whatsThis().isEmpty()) << name.toStdString();
        EXPECT_FALSE(widget->isContainer()) << name.toStdString();
        // The starting form must make the same class, so a control dragged from the box is the
        // real one.
        EXPECT_EQ(domXmlClass(widget->domXml()), name);
        // Rendered at 32 by 32 so that icons can be compared as images.
        const QImage icon = widget->icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(icon.isNull()) << name.toStdString();
        // Each icon is compared with every earlier one, so any two controls sharing an icon fail,
        // and both are named.
        for (const auto& [other, otherIcon] : icons)
            EXPECT_NE(icon, otherIcon) << name.toStdString() << " has the icon of " << other.toStdString();
        icons[name] = icon;
    }
    QStringList expected;
    for (const ControlCase& c : controls)
        expected << QLatin1String(c.className);
    // Sorting makes the comparison independent of the plugin's order; a duplicate or a missing
    // entry still shows.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
}

class KeloDesignerControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(KeloDesignerControl, CreatesTheRealClassWithItsOwnedSettingsAsProperties) {
    const ControlCase& c = GetParam();
    QDesignerCustomWidgetInterface* plugin = entry(QLatin1String(c.className));
    ASSERT_NE(plugin, nullptr);
    // uic's code includes the header by this name from the installed (or source) headers.
    EXPECT_EQ(plugin->includeFile(), QLatin1String(c.header));
    // The macro and "/" join as one string literal, giving the controls' header directory.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KELO_CONTROLS_DIR "/") + plugin->includeFile()));

    QWidget form;
    QWidget* widget = plugin->createWidget(&form);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    // The className check holds the exact class and inherits checks the Qt base that Designer's
    // property sheet relies on.
    EXPECT_TRUE(widget->inherits(c.qtBase));
    EXPECT_EQ(widget->parentWidget(), &form);

    // Designer shows a dynamic property present at creation as the widget's own: it carries the
    // setting's present value, and writing it writes the setting.
    const QVariant published = widget->property(c.setting);
    ASSERT_TRUE(published.isValid()) << c.setting;
    EXPECT_EQ(published, readSetting(widget, QLatin1String(c.setting)));
    // Writing a value equal to the present one would not show that the property reaches the
    // setting.
    ASSERT_NE(published, c.changed);
    widget->setProperty(c.setting, c.changed);
    EXPECT_EQ(readSetting(widget, QLatin1String(c.setting)), c.changed);
}

// ValuesIn runs the test once for each entry of the array.
INSTANTIATE_TEST_SUITE_P(EveryControl, KeloDesignerControl, ::testing::ValuesIn(controls));

TEST(KeloDesignerPlugin, CaptionMovesWithItsControlOnTheForm) {
    QDesignerCustomWidgetInterface* plugin = entry(QStringLiteral("kelo::TKeloEditLabel"));
    ASSERT_NE(plugin, nullptr);
    QWidget form;
    form.resize(400, 300);
    QWidget* edit = plugin->createWidget(&form);
    // Gives the caption a text, so the label has something to show.
    edit->setProperty("CaptionLabel/Caption", QStringLiteral("Nome"));
    form.show();
    auto* caption = qobject_cast<QWidget*>(
        edit->property("CaptionLabel").value<QObject*>()->property("LabelCaption").value<QObject*>());
    ASSERT_NE(caption, nullptr);
    // The caption sits on the form beside the edit, not inside it, so it moves only if the control
    // moves it.
    ASSERT_EQ(caption->parentWidget(), &form);
    // Designer moves a widget through QWidget's own geometry calls.
    edit->setGeometry(100, 60, 120, 22);
    // With the edit at (100, 60) and offset d, moving to (180, 200) must leave the caption at
    // (180, 200) plus d.
    const QPoint offset = caption->pos() - edit->pos();
    edit->move(180, 200);
    EXPECT_EQ(caption->pos() - edit->pos(), offset);
    EXPECT_EQ(edit->pos(), QPoint(180, 200));
}

// QUiLoader with the built plugin as its only plugin.
std::unique_ptr<QUiLoader> formLoader() {
    auto loader = std::make_unique<QUiLoader>();
    // Clearing the default paths keeps any installed Designer plugins out, so only the built
    // plugin provides the controls.
    loader->clearPluginPaths();
    loader->addPluginPath(QFileInfo(pluginFile).absolutePath());
    return loader;
}

/// The example form, as Designer's loader reads it; nothing when it cannot be read.
std::unique_ptr<QWidget> loadForm(QUiLoader& loader) {
    QFile file(QStringLiteral(KELO_FORM));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The loader returns null when the file cannot be loaded. The form has no parent, so the
    // unique_ptr owns it.
    return std::unique_ptr<QWidget>(loader.load(&file));
}

TEST(KeloFormThroughUiLoader, HoldsEveryValueTheFormSets) {
    const auto loader = formLoader();
    const std::unique_ptr<QWidget> form = loadForm(*loader);
    ASSERT_NE(form, nullptr) << loader->errorString().toStdString();
    for (const auto& setting : formSettings()) {
        // findChild searches recursively by object name.
        const QObject* control = form->findChild<QObject*>(QLatin1String(setting.control));
        ASSERT_NE(control, nullptr) << setting.control;
        EXPECT_EQ(readSetting(control, QLatin1String(setting.path)), setting.value)
            << setting.control << " " << setting.path;
    }
}

// Without this, the value check above could pass on defaults alone, without the form's values ever
// being applied.
TEST(KeloFormThroughUiLoader, EveryValueTheFormSetsDiffersFromTheDefault) {
    const auto loader = formLoader();
    const std::unique_ptr<QWidget> form = loadForm(*loader);
    ASSERT_NE(form, nullptr) << loader->errorString().toStdString();
    for (const auto& setting : formSettings()) {
        const QObject* control = form->findChild<QObject*>(QLatin1String(setting.control));
        ASSERT_NE(control, nullptr) << setting.control;
        const std::unique_ptr<QWidget> fresh(
            loader->createWidget(QLatin1String(control->metaObject()->className())));
        ASSERT_NE(fresh, nullptr) << control->metaObject()->className();
        EXPECT_NE(readSetting(fresh.get(), QLatin1String(setting.path)), setting.value)
            << setting.control << " " << setting.path;
    }
}

} // namespace
