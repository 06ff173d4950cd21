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
    EXPECT_EQ(ini.value("Comunicacao", "Vazio"), "");
    EXPECT_EQ(ini.value("Comunicacao", "Aspas"), "\"");
    EXPECT_EQ(ini.value("Comunicacao", "Falta"), std::nullopt);
    EXPECT_EQ(ini.readString("Nenhuma", "Host", "padrao"), "padrao");
}

TEST_F(Ini, AnsiAndUtf8FilesAreBothRead) {
    EXPECT_EQ(load("[S]\nK=Hor\xE1rio\n").value("S", "K"), QString::fromUtf8("Horário"));
    EXPECT_EQ(load("\xEF\xBB\xBF[S]\nK=Hor\xC3\xA1rio\n").value("S", "K"), QString::fromUtf8("Horário"));
}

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
    EXPECT_EQ(load("[S]\n").readInteger("S", "Porta", 5432), 5432);
}

TEST_F(Ini, UnreadableFileRaises) {
    EXPECT_THROW(IniFile(dir.filePath("missing.ini")), Error);
}

} // namespace
