// The client encodings converted without ICU: UTF-8, LATIN1, SQL_ASCII and WIN1252.
#include "ClientEncoding.h"

#include "Windows1252.h"

#include <utility>

namespace relogio::services {

ClientEncoding::ClientEncoding() : ClientEncoding(Codec::Utf8) {}

ClientEncoding::ClientEncoding(Codec codec) : codec_(codec) {
    if (codec_ != Codec::Windows1252) {
        const auto builtIn = codec_ == Codec::Utf8 ? QStringConverter::Utf8 : QStringConverter::Latin1;
        encoder_ = QStringEncoder(builtIn, QStringEncoder::Flag::Stateless);
        decoder_ = QStringDecoder(builtIn, QStringDecoder::Flag::Stateless);
    }
}

// The PostgreSQL client encodings we convert without ICU, which a Qt built for Windows lacks: UTF-8
// and Latin-1 are Qt's own, Windows-1252 ours. Any other is refused when connecting, on every OS alike.
std::optional<ClientEncoding> ClientEncoding::named(const QString& pgName) {
    static const std::pair<const char*, Codec> names[] = {
        {"UTF8", Codec::Utf8},
        // PostgreSQL checks nothing in SQL_ASCII, so each byte is taken as one character.
        {"SQL_ASCII", Codec::Latin1},
        {"LATIN1", Codec::Latin1},
        {"WIN1252", Codec::Windows1252},
    };
    for (const auto& [pg, codec] : names) {
        if (pgName == QLatin1String(pg))
            return ClientEncoding(codec);
    }
    return std::nullopt;
}

QByteArray ClientEncoding::encode(const QString& text) const {
    if (codec_ == Codec::Windows1252)
        return windows1252::fromUnicode(text);
    return encoder_.encode(text);
}

QString ClientEncoding::decode(const char* bytes, int length) const {
    if (codec_ == Codec::Windows1252)
        return windows1252::toUnicode(QByteArrayView(bytes, length));
    return decoder_.decode(QByteArrayView(bytes, length));
}

} // namespace relogio::services
