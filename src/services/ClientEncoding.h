// The database connection's client encoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace relogio::services {

/// The connection's client encoding: converts between the program's text and the bytes the server
/// sends and expects. Each conversion is of a whole text, so nothing is carried between calls; not to
/// be used by two threads at once (its connection's lock sees to that).
class ClientEncoding {
public:
    /// UTF-8, until the server confirms another.
    ClientEncoding();
    /// The encoding PostgreSQL names `pgName`, or nullopt when it is none the program converts.
    static std::optional<ClientEncoding> named(const QString& pgName);

    QByteArray encode(const QString& text) const;
    QString decode(const char* bytes, int length) const;

private:
    enum class Codec { Utf8, Latin1, Windows1252 };
    explicit ClientEncoding(Codec codec);

    // The Qt converters serve UTF-8 and Latin-1, Windows-1252 is converted by our own.
    Codec codec_;
    mutable QStringEncoder encoder_;
    mutable QStringDecoder decoder_;
};

} // namespace relogio::services
