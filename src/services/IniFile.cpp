// Reading config.ini as Windows' profile reader does: byte-order marks, code page, quotes.
#include "IniFile.h"

#include "Error.h"
#include "Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <initializer_list>
#include <limits>

namespace relogio::services {

namespace {
// Notepad saves "Unicode" as UTF-16 with a byte-order mark, and Windows' profile reader follows the mark;
// without one, files written on Windows are in the ANSI code page and files written elsewhere usually UTF-8.
QString decodeFile(const QByteArray& bytes) {
    const auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        return bytes.size() >= qsizetype(mark.size()) &&
               std::equal(mark.begin(), mark.end(), bytes.begin(),
                          [](unsigned char m, char b) { return m == static_cast<unsigned char>(b); });
    };
    if (startsWith({0xFF, 0xFE}))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (startsWith({0xFE, 0xFF}))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    // With its mark the file is UTF-8 whatever a stray byte says; the stray byte alone is replaced.
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return windows1252::toUnicode(bytes);
}

QString unquote(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}
} // namespace

IniFile::IniFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    QString text = decodeFile(file.readAll());
    // CR, LF and CR LF all end a line, as they do for the profile reader.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QString section;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        entries_.push_back(
            {section, line.left(equals).trimmed().toString(), unquote(line.mid(equals + 1).toString())});
    }
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    for (const Entry& e : entries_) {
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    QString digits = *text;
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.startsWith(u'-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    } else if (digits.startsWith(u'$')) {
        base = 16;
        digits = digits.mid(1);
    }
    // toLongLong accepts blanks and signs of its own; the profile reader does not.
    for (QChar c : digits) {
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) || c.unicode() > 127)
            return defaultValue;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, base);
    if (!ok || digits.isEmpty())
        return defaultValue;
    const qlonglong signedNumber = negative ? -number : number;
    if (signedNumber < std::numeric_limits<int>::min() || signedNumber > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(signedNumber);
}

} // namespace relogio::services
