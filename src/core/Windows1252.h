// Windows' ANSI code page of the machines this program serves, converted without ICU (a Qt built for
// Windows without it has no "windows-1252" codec), so Linux and Windows give the same texts.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace relogio::windows1252 {

/// Every byte becomes one character; 0x81, 0x8D, 0x8F, 0x90 and 0x9D become U+0081 … as in Windows.
QString toUnicode(QByteArrayView bytes);

/// Each character outside the code page (a surrogate pair counting as one) becomes '?', as Windows
/// gives without best-fit mapping.
QByteArray fromUnicode(QStringView text);

} // namespace relogio::windows1252
