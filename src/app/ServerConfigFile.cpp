// The server's postgresql.conf: its path and its lines.
#include "ServerConfigFile.h"

#include "ApplicationFolder.h"
#include "Windows1252.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace relogio::app {

// The delimiter is added before the removal so that a last folder named control goes too:
// "C:\App\control" becomes "C:\App\control\", then "C:\App\", then
// "C:\App\PostgreSQL\data\postgresql.conf". Every occurrence is removed, wherever it stands in the
// path.
QString serverConfigFilePath(const QString& programFolder, QChar delimiter) {
    QString folder = programFolder;
    if (!folder.endsWith(delimiter))
        folder += delimiter;
    folder.remove(QStringLiteral("control") + delimiter, Qt::CaseInsensitive);
    return folder + QStringLiteral("PostgreSQL") + delimiter + QStringLiteral("data") + delimiter +
           QStringLiteral("postgresql.conf");
}

QString serverConfigFilePathOfProgram(const std::u16string& programFile, char16_t delimiter) {
    QString folder = QString::fromStdU16String(services::folderPart(programFile, delimiter));
    // Appending only when missing keeps a root such as "/" from turning into "//" before
    // serverConfigFilePath sees it.
    if (!folder.endsWith(QChar(delimiter)))
        folder += QChar(delimiter);
    return serverConfigFilePath(folder, QChar(delimiter));
}

// Index 1 lets one leading character through, so "#timezone = 'UTC'" and " timezone = x" both
// count. "timezone='UTC'" (no spaces) does not, and "log_timezone = x" finds the text at 4 and is
// rejected.
bool isTimezoneLine(const QString& line) {
    const qsizetype at = QLocale().toLower(line).indexOf(QStringLiteral("timezone = "));
    return at == 0 || at == 1;
}

ServerConfigText::ServerConfigText(const QByteArray& bytes) {
    QByteArray body = bytes;
    // The byte-order mark is kept apart from the body so that bytes() writes the same mark back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::Utf8;
        byteOrderMark_ = bytes.left(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding_ = Encoding::Utf16LE;
        byteOrderMark_ = bytes.left(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding_ = Encoding::Utf16BE;
        byteOrderMark_ = bytes.left(2);
    }
    body.remove(0, byteOrderMark_.size());

    // Line ends are looked for unit by unit, so that a byte 0x0A inside a UTF-16 character is not one.
    const int width = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE ? 2 : 1;
    // One code unit in the file's byte order: UTF-16LE bytes 0A 00 give a line feed, while 00 0A
    // give U+0A00, which is no line end.
    const auto unit = [&](qsizetype at) -> char16_t {
        if (width == 1)
            return static_cast<unsigned char>(body[at]);
        const auto first = static_cast<unsigned char>(body[at]);
        const auto second = static_cast<unsigned char>(body[at + 1]);
        return encoding_ == Encoding::Utf16LE ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    };
    // In UTF-16 an odd last byte is left out here so unit() never reads past the end; the tail
    // step below still keeps it in the last line.
    const qsizetype usable = body.size() - body.size() % width;
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < usable) {
        const char16_t c = unit(at);
        if (c != u'\r' && c != u'\n') {
            at += width;
            continue;
        }
        qsizetype next = at + width;
        // CR LF is taken as one end, and a lone CR or LF as its own: "a\r\nb\rc\n" gives a, b and
        // c with ends "\r\n", "\r" and "\n", and no empty line after.
        if (c == u'\r' && next < usable && unit(next) == u'\n')
            next += width;
        lines_.push_back({body.mid(start, at - start), body.mid(at, next - at)});
        start = at = next;
    }
    // Text after the last line end becomes a line with an empty end.
    if (start < body.size())
        lines_.push_back({body.mid(start), {}});
}

QString ServerConfigText::decode(const QByteArray& text) const {
    switch (encoding_) {
    case Encoding::Utf8: return QString::fromUtf8(text);
    case Encoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE).decode(text);
    case Encoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE).decode(text);
    case Encoding::CodePage: break;
    }
    return windows1252::toUnicode(text);
}

QByteArray ServerConfigText::encode(const QString& text) const {
    switch (encoding_) {
    case Encoding::Utf8: return text.toUtf8();
    case Encoding::Utf16LE: return QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    case Encoding::Utf16BE: return QStringEncoder(QStringEncoder::Utf16BE).encode(text);
    case Encoding::CodePage: break;
    }
    return windows1252::fromUnicode(text);
}

// Each line is decoded in the file's encoding before the test; -1 when no line matches.
int ServerConfigText::firstTimezoneLine() const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (isTimezoneLine(decode(lines_[i].text)))
            return static_cast<int>(i);
    return -1;
}

bool ServerConfigText::replaceTimezoneLine(const QString& line) {
    const int index = firstTimezoneLine();
    if (index < 0)
        return false;
    // Only the text changes; the line's stored end stays as read.
    lines_[static_cast<std::size_t>(index)].text = encode(line);
    return true;
}

QString ServerConfigText::timezoneLine() const {
    const int index = firstTimezoneLine();
    return index < 0 ? QString() : decode(lines_[static_cast<std::size_t>(index)].text);
}

// The stored ends are not used: every line gets CR LF in the file's encoding (four bytes in
// UTF-16), so a file ending without a line end gains one.
QByteArray ServerConfigText::bytes() const {
    QByteArray result = byteOrderMark_;
    const QByteArray end = encode(QStringLiteral("\r\n"));
    for (const auto& line : lines_)
        result += line.text + end;
    return result;
}

std::vector<int> ServerConfigText::includeLineNumbers() const {
    // A directive needs whitespace or "=" right after its name: "include_dir 'conf.d'" matches,
    // while "included = x" does not.
    static const QRegularExpression include(
        QStringLiteral("^\\s*(include|include_if_exists|include_dir)(\\s|=)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (include.match(decode(lines_[i].text)).hasMatch())
            numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

int ServerConfigText::timezoneLineNumber() const {
    // With no timezone line firstTimezoneLine gives -1, so this returns 0.
    return firstTimezoneLine() + 1;
}

} // namespace relogio::app
