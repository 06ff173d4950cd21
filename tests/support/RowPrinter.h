// One way for every table of cases to name its rows: a row struct gets a PrintTo that hands its input
// fields to printRow, so that a failing row says what it was given instead of "16-byte object <6F-66 …>".
#pragma once

#include "QStringPrinter.h"

#include <QByteArray>
#include <QMetaEnum>
#include <QMetaType>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace relogio::testing {

namespace rowprinter {

inline void printField(std::ostream* os, const char* text) {
    if (!text) {
        *os << "nullptr";
        return;
    }
    *os << '"' << text << '"';
}

// Texts with characters of code 32 or below (NUL included) show them by their codes.
inline void printField(std::ostream* os, std::string_view text) {
    *os << '"';
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 32)
            *os << "\\x" << std::hex << int(c) << std::dec;
        else
            *os << c;
    }
    *os << '"';
}

inline void printField(std::ostream* os, const QString& text) {
    PrintTo(text, os);
}

inline void printField(std::ostream* os, const std::u16string& text) {
    PrintTo(QString::fromStdU16String(text), os);
}

// Bytes in hexadecimal, as an encoding's table reads them.
inline void printField(std::ostream* os, const QByteArray& bytes) {
    *os << "bytes " << (bytes.isEmpty() ? std::string("(none)") : bytes.toHex(' ').toStdString());
}

// Enumerations the meta-object system knows print by name; everything else as GoogleTest prints it.
template <typename T> void printField(std::ostream* os, const T& value) {
    if constexpr (std::is_enum_v<T> && QtPrivate::IsQEnumHelper<T>::Value) {
        const char* key = QMetaEnum::fromType<T>().valueToKey(int(value));
        *os << (key ? std::string(key) : std::to_string(int(value)));
    } else {
        *os << ::testing::PrintToString(value);
    }
}

} // namespace rowprinter

/// Writes the fields of a table row, separated by ", ": texts quoted (UTF-8 as it reads), enumerations
/// of the meta-object system by name, anything else as GoogleTest prints it.
template <typename... Fields> void printRow(std::ostream* os, const Fields&... fields) {
    const char* separator = "";
    ((*os << separator, rowprinter::printField(os, fields), separator = ", "), ...);
}

} // namespace relogio::testing
