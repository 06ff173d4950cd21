// One control of the Kelo library as Qt Designer's widget box offers it: its class, header, icon, tool
// tip and starting form, and how to make one.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

class QDesignerFormEditorInterface;

namespace kelo::designer {

/// What Designer is told about one control.
struct ControlDescription {
    QString className;  ///< as written in forms, namespace included ("kelo::TKeloEditLabel")
    QString header;     ///< what uic's code includes
    QString objectName; ///< the name a control dropped on a form starts with
    QString toolTip;
    QString whatsThis;
    QSize size; ///< its size when dropped on a form
    std::function<QIcon()> icon;
    std::function<QWidget*(QWidget* parent)> create;
};

/// A control of the "Kelo" group of Designer's widget box.
class KeloWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    KeloWidgetPlugin(ControlDescription description, QObject* parent);

    QString name() const override { return fDescription.className; }
    QString group() const override { return QStringLiteral("Kelo"); }
    QString toolTip() const override { return fDescription.toolTip; }
    QString whatsThis() const override { return fDescription.whatsThis; }
    QString includeFile() const override { return fDescription.header; }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QString domXml() const override;
    bool isInitialized() const override { return fInitialized; }
    void initialize(QDesignerFormEditorInterface* core) override;
    /// A real control whose owned components' settings Designer shows and saves as its own properties.
    QWidget* createWidget(QWidget* parent) override;

private:
    ControlDescription fDescription;
    mutable QIcon fIcon;
    bool fInitialized = false;
};

/// Sets the owned components' settings on `control` as dynamic properties named by their path: a
/// dynamic property present when Designer first looks at a widget is shown as the widget's own and saved
/// with the form (with stdset="0", which uic and QUiLoader set through QObject::setProperty) when changed.
void publishOwnedSettings(QWidget* control);

} // namespace kelo::designer
