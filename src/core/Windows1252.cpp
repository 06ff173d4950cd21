// The Windows-1252 code page both ways, with the five holes as Windows gives them.
#include "Windows1252.h"

#include <array>

namespace relogio::windows1252 {

namespace {
// 0x80-0x9F; the rest of the code page is Latin-1. The five holes keep their C1 control, as
// MultiByteToWideChar gives them.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

char16_t decodeByte(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte);
}

// The byte for one UTF-16 unit, or none.
bool encodeUnit(char16_t unit, char& byte) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        byte = char(unit);
        return true;
    }
    for (std::size_t i = 0; i < High.size(); ++i) {
        if (High[i] == unit) {
            byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}
} // namespace

QString toUnicode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(decodeByte(static_cast<unsigned char>(byte)));
    return text;
}

QByteArray fromUnicode(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        char byte = '?';
        if (!encodeUnit(unit, byte)) {
            // A whole pair is one character beyond the code page: one '?' for both halves.
            if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            byte = '?';
        }
        bytes.append(byte);
    }
    return bytes;
}

} // namespace relogio::windows1252
