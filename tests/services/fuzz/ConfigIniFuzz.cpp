// libFuzzer target for the reader of config.ini: no file makes it fail or crash, and the same text reads
// the same whatever Notepad saved it as (UTF-8 with or without its mark, UTF-16 either way round) and
// whichever line ends it has.
#include "Error.h"
#include "IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

using relogio::services::IniFile;

namespace {

[[noreturn]] void fail(const char* what, const QString& text, const QString& detail) {
    std::fprintf(stderr, "check failed: %s\n  %s\n--- the text ---\n%s\n---\n", what,
                 detail.toUtf8().constData(), text.toUtf8().constData());
    std::abort();
}

// The file the reader reads: a file in memory, rewritten for every variant.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("config.ini", 0)) {
        if (fd_ < 0)
            std::abort();
    }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }
    void write(const QByteArray& bytes) const {
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, bytes.constData(), bytes.size(), 0) != bytes.size())
            std::abort();
    }

private:
    int fd_;
};

// CR, LF and CR LF all end a line, as they do for the reader.
QStringList splitLines(const QString& text) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

// What to ask: the program's own names, and the sections and keys the text seems to have.
std::vector<std::pair<QString, QString>> questions(const QString& text) {
    std::vector<std::pair<QString, QString>> asked;
    for (const char* key : {"Host", "Porta", "NomeBase", "Usuario", "Senha", "Encoding", "ArquivoSenha"})
        asked.emplace_back(QStringLiteral("Comunicacao"), QString::fromLatin1(key));
    QString section;
    for (const QString& line : splitLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            section = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
        } else if (const qsizetype equals = trimmed.indexOf(u'='); equals > 0 && asked.size() < 64) {
            asked.emplace_back(section, trimmed.left(equals).trimmed());
            asked.emplace_back(QStringLiteral("Comunicacao"), trimmed.left(equals).trimmed());
        }
    }
    return asked;
}

struct Answer {
    std::optional<QString> value;
    int integer;
    bool operator==(const Answer&) const = default;
};

std::vector<Answer> answers(const MemoryFile& file, const QByteArray& bytes,
                            const std::vector<std::pair<QString, QString>>& asked, const QString& text) {
    file.write(bytes);
    std::optional<IniFile> ini;
    try {
        ini.emplace(file.path());
    } catch (const relogio::Error& e) {
        fail("a readable file is refused", text, e.message());
    }
    std::vector<Answer> result;
    for (const auto& [section, key] : asked) {
        Answer answer{ini->value(section, key), ini->readInteger(section, key, -7)};
        // A value written as a plain decimal number reads as that number.
        bool isNumber = false;
        const int number = answer.value ? answer.value->toInt(&isNumber) : 0;
        if (isNumber && QString::number(number) == *answer.value && answer.integer != number)
            fail("a number reads as another", text, *answer.value);
        result.push_back(std::move(answer));
    }
    return result;
}

QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    return QStringEncoder(encoding).encode(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile file;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The bytes as they are: whatever they hold, the reader reads them.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    const bool plainUtf8 = !utf8.hasError() && !raw.startsWith("\xEF\xBB\xBF");
    const auto asked = questions(text);
    const auto asIs = answers(file, raw, asked, text);

    // The same text saved in the other ways, each with other line ends.
    if (text.startsWith(QChar(0xFEFF)))
        return 0; // a mark inside the text after the file's own mark is a matter for each decoder
    const QString lf = splitLines(text).join(u'\n');
    const QString crlf = splitLines(text).join(QLatin1String("\r\n"));
    const QString cr = splitLines(text).join(u'\r');
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const auto reference = answers(file, utf8Mark + encoded(QStringConverter::Utf8, lf), asked, text);
    if (plainUtf8 && asIs != reference)
        fail("UTF-8 without its mark reads otherwise than with it", text, QString());
    const std::pair<const char*, QByteArray> variants[] = {
        {"UTF-8 with CR LF", utf8Mark + encoded(QStringConverter::Utf8, crlf)},
        {"UTF-16LE with CR LF", QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, crlf)},
        {"UTF-16BE with CR", QByteArray("\xFE\xFF") + encoded(QStringConverter::Utf16BE, cr)},
        {"UTF-16LE with LF", QByteArray("\xFF\xFE") + encoded(QStringConverter::Utf16LE, lf)},
    };
    for (const auto& [name, bytes] : variants)
        if (answers(file, bytes, asked, text) != reference)
            fail("the text reads otherwise", text, QString::fromLatin1(name));
    return 0;
}
