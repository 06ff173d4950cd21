// The component model of the control library over QObject: owners, properties by name, error report.
#pragma once

#include "Error.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace kelo {

// ---------------------------------------------------------------------------------------------------
// The component model of the library on top of QObject.

/// Lists `component` among the components that `owner` owns, after those listed before. Non-visual
/// parts are also QObject children of their owner; a visual part shown under another parent (a caption
/// label) is only listed here. The by-name property walks follow this list, not QObject children, so
/// Qt's own inner objects stay out of them.
void addOwnedComponent(QObject* owner, QObject* component);
/// The components `owner` owns, in order of ownership (destroyed ones left out).
QList<QObject*> ownedComponents(const QObject* owner);

/// The property of `object` whose name equals `name` without regard to case, the most derived class
/// first; an invalid property when there is none.
QMetaProperty findPropertyNoCase(const QObject* object, const QString& name);
/// Writes the property named `name` (without regard to case) with `value`, converted to the property's
/// type; false when `object` has no such property.
bool writePropertyNoCase(QObject* object, const QString& name, const QVariant& value);

/// A class name as the library shows it in messages: without its namespace ("TKeloHint").
QString plainClassName(const QObject* object);

/// Hands a failure raised inside a control's event handling to the application's general error report:
/// exceptions must not cross Qt's event loop, so the controls catch them at their event handlers.
void reportEventError(const relogio::Error& error);
/// Installs the general error report the controls use (an empty function puts the default back: a
/// message box with the application's title, through the dialog seam).
void setEventErrorReport(std::function<void(const relogio::Error&)> report);

} // namespace kelo
