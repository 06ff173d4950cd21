// u(): a UTF-8 literal as a QString, so tests write accented texts as users read them.
#pragma once

#include <QString>

namespace relogio::testing {

/// The text of a UTF-8 literal, so that a test writes accented texts as the user reads them.
inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace relogio::testing
