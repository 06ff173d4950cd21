// The action button's colour settings object.
#include "GlowButtonAppearance.h"

namespace kelo {

TGlowButtonAppearance::TGlowButtonAppearance(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("Appearance"));
}

} // namespace kelo
