// config.ini read as the Windows profile reader does: names, quotes, encodings, numbers.
#include "IniFile.h"
#include "Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::services;

namespace {

class Ini : public ::testing::Test {
protected:
    // Writes content byte for byte to config.ini in the test's temporary folder, replacing earlier
    // content, then parses it. A failed open is recorded as a test failure, but the parse still
    // runs.
    IniFile load(const QByteArray& content) {
        const QString path = dir.filePath("config.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        return IniFile(path);
    }
    QTemporaryDir dir;
};

TEST_F(Ini, NamesWithoutCaseValuesTrimmedAndUnquotedFirstKeyWins) {
    const IniFile ini = load("; comment\r\n[Outra]\r\nHost=a\r\n[COMUNICACAO]\r\n  host =  \"10.0.0.1\"  \r\n"
                             "Host=second\r\nNomeBase='base'\r\nVazio=\r\nAspas=\"\r\n");
    EXPECT_EQ(ini.value("Comunicacao", "HOST"), "10.0.0.1");
    EXPECT_EQ(ini.value("comunicacao", "NomeBase"), "base");
    // A key present with no text reads as an empty string, while a missing key (next line) reads
    // as nullopt.
    EXPECT_EQ(ini.value("Comunicacao", "Vazio"), "");
    EXPECT_EQ(ini.value("Comunicacao", "Aspas"), "\"");
    EXPECT_EQ(ini.value("Comunicacao", "Falta"), std::nullopt);
    // readString returns its default when the section does not exist at all.
    EXPECT_EQ(ini.readString("Nenhuma", "Host", "padrao"), "padrao");
}

// A value loses its quotes only when the same quotation mark opens and closes it.
TEST_F(Ini, QuotesGoOnlyInMatchingPairs) {
    const struct {
        const char* value;
        const char* read;
    } cases[] = {
        {"\"base\"", "base"},   {"'base'", "base"},      {"\"base'", "\"base'"}, {"'base\"", "'base\""},
        {"\"\"", ""},           {"''", ""},              {"'\"", "'\""},          {"\"", "\""},
        {"\"a\" \"b\"", "a\" \"b"}, {"b\"a\"", "b\"a\""},
    };
    for (const auto& c : cases) {
        // Each case is written as key K of section S in a file of its own.
        const IniFile ini = load(QByteArray("[S]\r\nK=") + c.value + "\r\n");
        EXPECT_EQ(ini.value("S", "K"), QString::fromUtf8(c.read)) << c.value;
    }
}

TEST_F(Ini, AnsiAndUtf8FilesAreBothRead) {
    EXPECT_EQ(load("[S]\nK=Hor\xE1rio\n").value("S", "K"), QString::fromUtf8("Horário"));
    EXPECT_EQ(load("\xEF\xBB\xBF[S]\nK=Hor\xC3\xA1rio\n").value("S", "K"), QString::fromUtf8("Horário"));
}

// Every encoding and line end that Windows' profile reader takes gives the same sections and values.
TEST_F(Ini, EncodingsByByteOrderMarkAndEveryLineEnd) {
    const QString text =
        QString::fromUtf8("; coment\u00e1rio\r\n[Comunicacao]\r\nHost=10.1.2.3\r\nNomeBase=Hor\u00e1rio\r\n");
    // Writes a BOM, then each UTF-16 code unit low byte first or high byte first; one unit per
    // QChar is enough because every character here fits in one.
    const auto utf16 = [](const QString& t, bool littleEndian) {
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : t) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        return bytes;
    };
    // The same UTF-8 text with every CRLF turned into a lone CR, and below into a lone LF.
    QByteArray crOnly = text.toUtf8();
    crOnly.replace("\r\n", "\r");
    QByteArray lfOnly = text.toUtf8();
    lfOnly.replace("\r\n", "\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16LE with BOM", utf16(text, true)},
        {"UTF-16BE with BOM", utf16(text, false)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-8 without BOM", text.toUtf8()},
        {"ANSI code page",
         QByteArray("; coment\xE1rio\r\n[Comunicacao]\r\nHost=10.1.2.3\r\nNomeBase=Hor\xE1rio\r\n")},
        {"CR only", crOnly},
        {"LF only", lfOnly},
        // One stray byte in a file marked as UTF-8 costs that byte, not the file's sections.
        {"UTF-8 with BOM and a stray byte", "\xEF\xBB\xBF; \x97\r\n" + text.toUtf8().mid(text.indexOf(u'['))},
    };
    for (const auto& c : cases) {
        const IniFile ini = load(c.bytes);
        EXPECT_EQ(ini.value("Comunicacao", "Host"), "10.1.2.3") << c.name;
        EXPECT_EQ(ini.value("Comunicacao", "NomeBase"), QString::fromUtf8("Hor\u00e1rio")) << c.name;
    }
}

// The ANSI code page is Windows-1252: 0x80-0x9F are printable characters there, not Latin-1 controls.
TEST_F(Ini, AnsiBytesOfTheWindowsRangeAreItsCharacters) {
    EXPECT_EQ(load("[S]\nK=\x80 \x96 \x93x\x94\n").value("S", "K"),
              QString::fromUtf8("\u20AC \u2013 \u201Cx\u201D"));
}

// Hex may start with 0x, 0X or $. Trailing junk, an empty value, an inner space, a bare prefix or
// a number beyond int's range all give the default 99.
TEST_F(Ini, IntegersInDecimalOrHexElseTheDefault) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"5432", 5432}, {"0x1538", 5432}, {"0X1538", 5432},   {"$1538", 5432},
                 {"-7", -7},     {"abc", 99},      {"", 99},           {"12ab", 99},
                 {"0x", 99},     {" 5 4", 99},     {"99999999999", 99}};
    for (const auto& c : cases) {
        const IniFile ini = load(QByteArray("[S]\nPorta=") + c.text + "\n");
        EXPECT_EQ(ini.readInteger("S", "Porta", 99), c.expected) << c.text;
    }
    // With no Porta key at all, the default passed in is returned.
    EXPECT_EQ(load("[S]\n").readInteger("S", "Porta", 5432), 5432);
}

TEST_F(Ini, UnreadableFileRaises) {
    // A missing file raises an Error from the constructor rather than giving an empty IniFile.
    EXPECT_THROW(IniFile(dir.filePath("missing.ini")), Error);
}

} // namespace
