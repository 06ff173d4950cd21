#include "IniFile.h"

#include "Error.h"

#include <QFile>
#include <QStringDecoder>
#include <limits>

namespace relogio::services {

namespace {
// Files written on Windows are in the ANSI code page; files written elsewhere are usually UTF-8.
QString decodeFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(bytes);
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
    const QString text = decodeFile(file.readAll());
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
