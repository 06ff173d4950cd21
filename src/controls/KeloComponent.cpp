// The component model over QObject: owned lists, properties by name, the controls' error report.
#include "KeloComponent.h"

#include "Dialogs.h"

#include <QHash>
#include <QPointer>

namespace kelo {

using relogio::Error;

// ---------------------------------------------------------------------------------------------------
// Component model

namespace {

using OwnedLists = QHash<const QObject*, QList<QPointer<QObject>>>;

// Function-local static, built on first use; keyed by the owner's address, with each list in order
// of ownership.
OwnedLists& ownedLists() {
    static OwnedLists lists;
    return lists;
}

// An empty function means no report is installed, and reportEventError then falls back to the
// message box.
std::function<void(const Error&)>& installedReport() {
    static std::function<void(const Error&)> report;
    return report;
}

} // namespace

// A null owner or component is ignored. Adding the same component twice keeps its first place.
void addOwnedComponent(QObject* owner, QObject* component) {
    if (!owner || !component)
        return;
    OwnedLists& lists = ownedLists();
    auto it = lists.find(owner);
    if (it == lists.end()) {
        it = lists.insert(owner, {});
        // Connected only when the owner's list is created, so once per owner. Removing the entry
        // on destruction keeps a later object at the same address from inheriting a stale list.
        QObject::connect(owner, &QObject::destroyed, [owner] { ownedLists().remove(owner); });
    }
    // Linear scan. Entries of destroyed components stay in the list as null pointers until the
    // owner goes; ownedComponents skips them.
    for (const QPointer<QObject>& listed : *it) {
        if (listed == component)
            return;
    }
    it->append(component);
}

QList<QObject*> ownedComponents(const QObject* owner) {
    QList<QObject*> result;
    const auto it = ownedLists().constFind(owner);
    if (it == ownedLists().constEnd())
        return result;
    for (const QPointer<QObject>& component : *it) {
        if (component)
            result.append(component.data());
    }
    return result;
}

// A null object gives an invalid property. Among several names matching without regard to case,
// the one with the highest index wins.
QMetaProperty findPropertyNoCase(const QObject* object, const QString& name) {
    if (!object)
        return {};
    const QMetaObject* meta = object->metaObject();
    // Derived classes' properties have the higher indices: a redeclared name wins over the base's.
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = meta->property(i);
        if (QString::compare(QLatin1String(property.name()), name, Qt::CaseInsensitive) == 0)
            return property;
    }
    return {};
}

// Returns true whenever the property exists, even if it is read-only and nothing is written.
// DefinirPropriedade takes that as handled and does not descend further.
bool writePropertyNoCase(QObject* object, const QString& name, const QVariant& value) {
    const QMetaProperty property = findPropertyNoCase(object, name);
    if (!property.isValid())
        return false;
    if (property.isWritable())
        property.write(object, value);
    return true;
}

// "kelo::TKeloHint" gives "TKeloHint"; a name without "::" is returned whole. `object` must not be
// null.
QString plainClassName(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// An installed report takes precedence; otherwise a message box with the application title shows
// the error text.
void reportEventError(const Error& error) {
    if (installedReport()) {
        installedReport()(error);
        return;
    }
    relogio::dialogs().showMessage(relogio::applicationTitle(), error.message(), relogio::MessageIcon::Error);
}

void setEventErrorReport(std::function<void(const Error&)> report) {
    installedReport() = std::move(report);
}

} // namespace kelo
