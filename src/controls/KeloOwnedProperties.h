// The settings of a control's owned components (settings objects, balloon hint, caption) as properties
// of the control itself, named by their path ("Configuracoes/Requerido/Color"), the form a .ui file and
// Qt Designer can hold.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QObject;

namespace kelo {

/// One setting of a component a control owns, named by the path of published properties that leads to it.
struct OwnedProperty {
    QString path;
    /// The present value; an enumeration's as its key ("tpCpfCnpj"), which a form stores as text.
    QVariant value;
};

/// Every writable setting of the non-visual components `control` reaches through its published
/// properties (widgets such as the caption's label are left out: they have their own properties), in the
/// order the classes declare them.
QList<OwnedProperty> ownedProperties(const QObject* control);

/// The present value of the setting at `path` (an enumeration's as its key); invalid when there is none.
QVariant readOwnedProperty(const QObject* control, const QString& path);

/// Writes the setting at `path`, converted to its type (an enumeration takes its key or its ordinal);
/// false when there is no such setting or the value does not convert.
bool writeOwnedProperty(QObject* control, const QString& path, const QVariant& value);

/// Makes `control` take a dynamic property named by a path as a write of that setting: uic's code and
/// QUiLoader set a form's values with QObject::setProperty, and Designer edits them the same way.
void acceptOwnedPropertyPaths(QObject* control);

} // namespace kelo
