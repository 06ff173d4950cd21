// The owned components' settings named by their path from the control, and the filter that takes
// dynamic properties of those names as writes of the settings.
#include "KeloOwnedProperties.h"

#include "Error.h"
#include "KeloComponent.h"

#include <QDynamicPropertyChangeEvent>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>

namespace kelo {

namespace {

constexpr QChar pathSeparator = u'/';
// Owned components own components of their own (the settings' required-colour object); deeper than this
// is a loop, not a form's setting.
constexpr int MaxDepth = 4;

// The non-visual component a published property leads to, if any: widgets (the caption's label, the
// data-aware edit's button) are controls of their own, with their own properties on the form.
QObject* componentOf(const QObject* object, const QMetaProperty& property) {
    if (!(property.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    QObject* component = property.read(object).value<QObject*>();
    return component && !component->isWidgetType() ? component : nullptr;
}

// A setting a form can hold: a writable value of the component's own class (QObject's objectName is not
// a setting of the component).
bool isSetting(const QMetaProperty& property) {
    return property.isWritable() && property.propertyIndex() >= QObject::staticMetaObject.propertyCount() &&
           !(property.metaType().flags() & QMetaType::PointerToQObject);
}

QVariant presented(const QMetaProperty& property, const QVariant& value) {
    if (property.isEnumType() && value.isValid())
        return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    return value;
}

void collect(const QObject* object, const QString& prefix, int depth, QList<OwnedProperty>& out) {
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString path = prefix + QLatin1String(property.name());
        if (QObject* component = componentOf(object, property)) {
            if (depth < MaxDepth)
                collect(component, path + pathSeparator, depth + 1, out);
        } else if (depth > 0 && isSetting(property)) {
            out.append({path, presented(property, property.read(object))});
        }
    }
}

struct Resolved {
    QObject* component = nullptr;
    QMetaProperty property;
};

// The component holding the setting at `path` and the setting's property; names match without regard
// to case, as every by-name property walk of the library does.
Resolved resolve(const QObject* control, const QString& path) {
    const QStringList parts = path.split(pathSeparator);
    if (parts.size() < 2 || parts.size() > MaxDepth + 1)
        return {};
    QObject* object = const_cast<QObject*>(control);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        object = componentOf(object, findPropertyNoCase(object, parts[i]));
        if (!object)
            return {};
    }
    const QMetaProperty property = findPropertyNoCase(object, parts.last());
    if (!property.isValid() || !isSetting(property))
        return {};
    return {object, property};
}

// Takes the dynamic properties a form sets on the control as writes of the owned settings, and leaves
// in the dynamic property the value the setting took (a setter may refuse or normalise one).
class OwnedPropertyPaths : public QObject {
public:
    explicit OwnedPropertyPaths(QObject* control) : QObject(control) {
        setObjectName(QStringLiteral("ownedPropertyPaths"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DynamicPropertyChange || watched != parent() || fWritingBack)
            return false;
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        const QVariant value = watched->property(name.constData());
        if (!name.contains('/') || !value.isValid())
            return false;
        const QString path = QString::fromUtf8(name);
        try {
            writeOwnedProperty(watched, path, value);
        } catch (const relogio::Error& error) {
            // Setters raise on values they refuse; an exception must not cross Qt's event delivery.
            reportEventError(error);
        }
        const QVariant taken = readOwnedProperty(watched, path);
        if (taken.isValid() && taken != value) {
            fWritingBack = true;
            watched->setProperty(name.constData(), taken);
            fWritingBack = false;
        }
        return false;
    }

private:
    bool fWritingBack = false;
};

} // namespace

QList<OwnedProperty> ownedProperties(const QObject* control) {
    QList<OwnedProperty> result;
    if (control)
        collect(control, QString(), 0, result);
    return result;
}

QVariant readOwnedProperty(const QObject* control, const QString& path) {
    const Resolved setting = resolve(control, path);
    if (!setting.component)
        return {};
    return presented(setting.property, setting.property.read(setting.component));
}

bool writeOwnedProperty(QObject* control, const QString& path, const QVariant& value) {
    const Resolved setting = resolve(control, path);
    if (!setting.component || !value.isValid())
        return false;
    QVariant converted = value;
    if (setting.property.isEnumType() && value.metaType() == QMetaType::fromType<QString>()) {
        bool known = false;
        const int ordinal = setting.property.enumerator().keyToValue(value.toString().toLatin1(), &known);
        if (!known)
            return false;
        converted = ordinal;
    }
    if (!converted.convert(setting.property.metaType()))
        return false;
    return setting.property.write(setting.component, converted);
}

void acceptOwnedPropertyPaths(QObject* control) {
    control->installEventFilter(new OwnedPropertyPaths(control));
}

} // namespace kelo
