// The masked edit's focus colours object.
#include "KeloEditColorOnFocus.h"

namespace kelo {

TKeloEditColorOnFocus::TKeloEditColorOnFocus(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("EditColorOnFocus"));
}

} // namespace kelo
