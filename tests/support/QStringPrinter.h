// GoogleTest printers for QString and QChar, so that a failing comparison shows the texts.
#pragma once

#include <QChar>
#include <QString>

#include <ostream>

// So that a failed comparison shows the texts, quoted, instead of the bytes of the object.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

/// A character quoted, or its code when it is a control character.
inline void PrintTo(QChar c, std::ostream* os) {
    if (c.unicode() < 32 || c.unicode() == 127)
        *os << "U+" << std::hex << int(c.unicode()) << std::dec;
    else
        *os << '\'' << QString(c).toStdString() << '\'';
}
