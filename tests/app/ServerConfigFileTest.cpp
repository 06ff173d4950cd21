// The configuration file of the database server: where it is, which line is rewritten, and that
// rewriting it changes no other byte.
#include "ServerConfigFile.h"
#include "Windows1252.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QStringEncoder>

namespace relogio::app {
namespace {

// folder ends with its delimiter, and expected is the whole path the function must return for it.
struct PathCase {
    const char* name;
    const char16_t* folder;
    char16_t delimiter;
    const char16_t* expected;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    relogio::testing::printRow(os, std::u16string(c.folder), std::u16string(1, c.delimiter));
}

class ConfigPath : public ::testing::TestWithParam<PathCase> {};

// The cases require that every occurrence of "Control" followed by the delimiter, in any case, is
// removed and "PostgreSQL\data\postgresql.conf" is appended. So "C:\SisControl\" gives
// "C:\SisPostgreSQL\...", while "C:\Controle\" and a backslash on a '/' host keep their text.
TEST_P(ConfigPath, IsFoundFromTheProgramFolder) {
    const auto& c = GetParam();
    EXPECT_EQ(serverConfigFilePath(QString::fromUtf16(c.folder), QChar(c.delimiter)),
              QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ConfigPath,
    ::testing::Values(
        PathCase{"ControlFolder", u"C:\\Kelo\\Control\\", u'\\',
                 u"C:\\Kelo\\PostgreSQL\\data\\postgresql.conf"},
        PathCase{"AnyCase", u"C:\\Kelo\\cONTROL\\", u'\\', u"C:\\Kelo\\PostgreSQL\\data\\postgresql.conf"},
        PathCase{"NoControl", u"D:\\Relogio\\", u'\\', u"D:\\Relogio\\PostgreSQL\\data\\postgresql.conf"},
        PathCase{"EveryOccurrence", u"C:\\control\\Kelo\\Control\\", u'\\',
                 u"C:\\Kelo\\PostgreSQL\\data\\postgresql.conf"},
        PathCase{"EndOfALongerName", u"C:\\SisControl\\", u'\\', u"C:\\SisPostgreSQL\\data\\postgresql.conf"},
        PathCase{"ControlWithoutDelimiter", u"C:\\Controle\\", u'\\',
                 u"C:\\Controle\\PostgreSQL\\data\\postgresql.conf"},
        PathCase{"EmulatedHost", u"/srv/kelo/Control/", u'/', u"/srv/kelo/PostgreSQL/data/postgresql.conf"},
        PathCase{"BackslashOnTheEmulatedHost", u"/srv/Control\\x/", u'/',
                 u"/srv/Control\\x/PostgreSQL/data/postgresql.conf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProgramCase {
    const char* name;
    const char16_t* program;
    char16_t delimiter;
    const char16_t* expected;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    relogio::testing::printRow(os, std::u16string(c.program), std::u16string(1, c.delimiter));
}

class ConfigPathOfProgram : public ::testing::TestWithParam<ProgramCase> {};

// The folder is taken up to and including the program's last delimiter. For example
// "C:\relogio.exe" gives "C:\", and then the same rule leads to
// "C:\PostgreSQL\data\postgresql.conf".
TEST_P(ConfigPathOfProgram, IsFoundFromTheProgramsFolder) {
    const auto& c = GetParam();
    EXPECT_EQ(serverConfigFilePathOfProgram(c.program, c.delimiter), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Programs, ConfigPathOfProgram,
                         ::testing::Values(ProgramCase{"InControl", u"C:\\Kelo\\Control\\relogio.exe", u'\\',
                                                       u"C:\\Kelo\\PostgreSQL\\data\\postgresql.conf"},
                                           ProgramCase{"AtADriveRoot", u"C:\\relogio.exe", u'\\',
                                                       u"C:\\PostgreSQL\\data\\postgresql.conf"},
                                           ProgramCase{"AtTheRoot", u"/relogio", u'/',
                                                       u"/PostgreSQL/data/postgresql.conf"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    const char* line;
    bool matches;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.line);
}

class TimezoneLine : public ::testing::TestWithParam<LineCase> {};

// The cases require "timezone = ", in any case and with single blanks around '=', at the start or
// after exactly one '#' or blank. A tab, two blanks, a longer name or an empty line do not match.
TEST_P(TimezoneLine, IsTheOneRewritten) {
    EXPECT_EQ(isTimezoneLine(QString::fromUtf8(GetParam().line)), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Lines, TimezoneLine,
                         ::testing::Values(LineCase{"AtTheStart", "timezone = 'Etc/UTC'", true},
                                           LineCase{"Commented", "#timezone = unknown", true},
                                           LineCase{"OneLeadingBlank", " timezone = 'UTC'", true},
                                           LineCase{"OtherCase", "TimeZone = 'America/Sao_Paulo'", true},
                                           // The first occurrence decides, not a later one in a comment.
                                           LineCase{"NamedAgainInItsComment",
                                                    "timezone = 'UTC'  # was: timezone = 'GMT'", true},
                                           LineCase{"TwoLeadingBlanks", "  timezone = 'UTC'", false},
                                           LineCase{"LongerName", "log_timezone = 'Etc/UTC'", false},
                                           LineCase{"NoBlanksAroundEquals", "timezone='UTC'", false},
                                           LineCase{"TwoBlanksBeforeEquals", "timezone  = 'UTC'", false},
                                           LineCase{"Tab", "timezone\t= 'UTC'", false},
                                           LineCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A postgresql.conf as initdb writes it, with a second timezone line that must stay, in every line-end form.
QString sampleText() {
    return QStringLiteral("# Configuração do servidor — não edite à mão\r\n"
                          "log_timezone = 'Etc/UTC'\n"
                          "  timezone = 'kept: two blanks'\r"
                          "timezone = 'Etc/UTC'\t# ajustado pelo relógio\r\n"
                          "#timezone = 'second match stays'\n"
                          "datestyle = 'iso, dmy' # último\r\n"
                          "lc_messages = 'pt_BR.UTF-8'");
}

// The text as the rewrite writes it back: every line, the last included, ended by CR LF.
QString endedByCrLf(const QString& text) {
    // CR LF is listed first, so it counts as one break and not two. A text ending in a break
    // leaves an empty last piece, which is dropped. For example "a\nb\r\n" gives "a\r\nb\r\n".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// byteOrderMark is put in front of the encoded text. When codePage is set, encoding is ignored and
// the Windows-1252 encoder is used instead.
struct EncodingCase {
    const char* name;
    QByteArray byteOrderMark;
    QStringEncoder::Encoding encoding;
    bool codePage;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.name, c.byteOrderMark);
}

class ConfigEncoding : public ::testing::TestWithParam<EncodingCase> {
protected:
    QByteArray encoded(const QString& text) const {
        if (GetParam().codePage)
            // Ours, checked against ICU in the core tests: a Qt for Windows has no such codec.
            return GetParam().byteOrderMark + windows1252::fromUnicode(text);
        return GetParam().byteOrderMark + QStringEncoder(GetParam().encoding).encode(text);
    }
};

TEST_P(ConfigEncoding, RewriteChangesOnlyTheFirstTimezoneLine) {
    // Input and expected output are built by the same encoded(), so the rewrite must keep the
    // file's encoding and its byte order mark.
    const QByteArray before = encoded(sampleText());
    ServerConfigText text(before);
    EXPECT_EQ(text.timezoneLine(), QStringLiteral("timezone = 'Etc/UTC'\t# ajustado pelo relógio"));
    ASSERT_TRUE(text.replaceTimezoneLine(QStringLiteral("timezone = '03:00'")));

    QString expected = sampleText();
    expected.replace(QStringLiteral("timezone = 'Etc/UTC'\t# ajustado pelo relógio"),
                     QStringLiteral("timezone = '03:00'"));
    EXPECT_EQ(text.bytes(), encoded(endedByCrLf(expected)));
    EXPECT_EQ(text.timezoneLine(), QStringLiteral("timezone = '03:00'"));
    EXPECT_EQ(text.timezoneLineNumber(), 4);

    // Putting the old line back gives the original text with only its line ends changed, so the
    // rewrite loses nothing else.
    ASSERT_TRUE(text.replaceTimezoneLine(QStringLiteral("timezone = 'Etc/UTC'\t# ajustado pelo relógio")));
    EXPECT_EQ(text.bytes(), encoded(endedByCrLf(sampleText())))
        << "putting the line back gives the file with every line ended by CR LF";
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ConfigEncoding,
    ::testing::Values(EncodingCase{"Utf8WithBom", "\xEF\xBB\xBF", QStringEncoder::Utf8, false},
                      EncodingCase{"CodePage", "", QStringEncoder::Utf8, true},
                      EncodingCase{"Utf16LE", "\xFF\xFE", QStringEncoder::Utf16LE, false},
                      EncodingCase{"Utf16BE", "\xFE\xFF", QStringEncoder::Utf16BE, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 file without a mark is read in the code page, yet its non-ASCII bytes come back
// unchanged. For this reason the expected line is searched for in its UTF-8 bytes.
TEST(ServerConfigText, Utf8WithoutBomKeepsItsBytesThoughReadInTheCodePage) {
    const QByteArray before = sampleText().toUtf8();
    ServerConfigText text(before);
    ASSERT_TRUE(text.replaceTimezoneLine(QStringLiteral("#timezone = unknown")));
    QByteArray expected = endedByCrLf(sampleText()).toUtf8();
    expected.replace(QByteArray("timezone = 'Etc/UTC'\t# ajustado pelo rel\xC3\xB3gio"),
                     QByteArray("#timezone = unknown"));
    EXPECT_EQ(text.bytes(), expected);
}

// With no matching line the line is null, replacing fails and the line number is 0. The line ends
// are still rewritten as CR LF.
TEST(ServerConfigText, WithoutATimezoneLineNothingChanges) {
    const QByteArray before("  timezone = 'UTC'\nlog_timezone = 'UTC'\n");
    ServerConfigText text(before);
    EXPECT_TRUE(text.timezoneLine().isNull());
    EXPECT_FALSE(text.replaceTimezoneLine(QStringLiteral("timezone = '03:00'")));
    EXPECT_EQ(text.timezoneLineNumber(), 0);
    EXPECT_EQ(text.bytes(), QByteArray("  timezone = 'UTC'\r\nlog_timezone = 'UTC'\r\n"));
    // Empty input stays empty: no CR LF is added when there are no lines.
    EXPECT_EQ(ServerConfigText(QByteArray()).bytes(), QByteArray());
}

} // namespace
} // namespace relogio::app

namespace relogio::app {
namespace {

TEST(ServerConfigText, IncludeLinesAreFoundAsTheServerReadsThem) {
    const ServerConfigText text(QByteArray("port = 5432\r\n"
                                           "include 'a.conf'\r\n"
                                           "  INCLUDE_IF_EXISTS = 'b.conf'\r\n"
                                           "#include 'c.conf'\r\n"
                                           "include_dir 'conf.d'\r\n"
                                           "included_files = 3\r\n"
                                           "timezone = 'UTC'\r\n"));
    // Line numbers count from one. A keyword matches in any case, after leading blanks and with an
    // optional '='. A commented include and a longer name such as included_files do not count.
    EXPECT_EQ(text.includeLineNumbers(), (std::vector<int>{2, 3, 5}));
}

} // namespace
} // namespace relogio::app
