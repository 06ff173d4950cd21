// The character classes the text rules read with, and the characters Backspace and Ctrl+Backspace make.
#pragma once

#include <QChar>

namespace kelo::characters {

/// Only "0" to "9" count as digits anywhere in the library, never other scripts' digits.
inline bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
/// Only the unaccented "A"-"Z" and "a"-"z" count as letters.
inline bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// What Backspace makes, and what Ctrl+Backspace makes (the character DEL).
constexpr char16_t Backspace = 8;
constexpr char16_t Del = 127;

} // namespace kelo::characters
