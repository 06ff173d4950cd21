#pragma once

#include <QString>

#include <ostream>

// So that a failed comparison shows the texts, quoted, instead of the bytes of the object.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
