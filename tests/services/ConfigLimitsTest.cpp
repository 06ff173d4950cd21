// Values in config.ini too long for what their key names are refused when the file is read, naming the
// key; a long quoted value in the connect error is cut to a readable length.
#include "Connection.h"
#include "ErrorOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::services;

namespace {

class ConfigLimits : public ::testing::Test {
protected:
    void TearDown() override { releaseDatabaseConnectionForTests(); }

    /// connectDatabase on a config.ini holding `line` in [Comunicacao], answering its error.
    std::optional<QString> connectWith(const QByteArray& line) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("config.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The first of repeated keys wins: a port nobody listens on, unless the line is the port's.
        file.write("[Comunicacao]\r\n" + line + "\r\nPorta=1\r\n");
        file.close();
        return relogio::testing::errorOf(
            [&] { connectDatabase(path, "control", "127.0.0.1", 5432, "postgres", QString(), false); });
    }

    QTemporaryDir folder;
};

struct LimitCase {
    const char* key;
    int longest;
    friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.key; }
};

class TooLong : public ConfigLimits, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TooLong, IsRefusedNamingTheKey) {
    const LimitCase& c = GetParam();
    const std::optional<QString> error =
        connectWith(QByteArray(c.key) + "=" + QByteArray(c.longest + 1, '7'));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("O valor de %1 na seção [Comunicacao] de ").arg(c.key)))
        << error->toStdString();
    EXPECT_TRUE(error->contains(
        QStringLiteral("tem %1 caracteres, mais do que os %2 ").arg(c.longest + 1).arg(c.longest)))
        << error->toStdString();
    EXPECT_EQ(databaseConnection(), nullptr);
}

class LongestAllowed : public ConfigLimits, public ::testing::WithParamInterface<LimitCase> {};

// A value of exactly the longest length gets past the length check; what the connection then makes of it
// is another matter.
TEST_P(LongestAllowed, IsNotRefusedForItsLength) {
    const LimitCase& c = GetParam();
    // Read as the port, "0…01" is 1, where nobody listens.
    const std::optional<QString> error =
        connectWith(QByteArray(c.key) + "=" + QByteArray(c.longest - 1, '0') + "1");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->startsWith(QStringLiteral("O valor de"))) << error->toStdString();
}

// Each key's longest value, tried at the limit and one over it.
const LimitCase Limits[] = {
    {"Host", 255}, {"Porta", 32}, {"NomeBase", 255}, {"Encoding", 64}, {"ArquivoSenha", 1024}};

INSTANTIATE_TEST_SUITE_P(Keys, TooLong, ::testing::ValuesIn(Limits),
                         [](const auto& info) { return std::string(info.param.key); });
INSTANTIATE_TEST_SUITE_P(Keys, LongestAllowed, ::testing::ValuesIn(Limits),
                         [](const auto& info) { return std::string(info.param.key); });

// The audit's case: a megabyte of host gave a message of megabytes, and a box that took half a minute.
TEST_F(ConfigLimits, AMegabyteHostGivesAShortMessageAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    const std::optional<QString> error = connectWith("Host=" + QByteArray(1'000'000, 'h'));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("Host"))) << error->left(200).toStdString();
    EXPECT_LT(error->size(), 300) << error->left(200).toStdString();
}

// A host of a plausible length that no resolver knows: libpq's message quotes it, cut.
TEST_F(ConfigLimits, ALongQuotedHostInTheConnectErrorIsCut) {
    const QString host(200, u'h');
    const std::optional<QString> error = connectWith("Host=" + host.toUtf8());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("Erro ao conectar no bando de dados. \r")))
        << error->toStdString();
    EXPECT_FALSE(error->contains(host)) << error->toStdString();
    EXPECT_TRUE(error->contains(u'"' + host.left(79) + QChar(0x2026) + u'"')) << error->toStdString();
}

// With the given values the file supplies Encoding alone: the keys it does not read are not judged.
TEST_F(ConfigLimits, KeysNotReadAreNotJudged) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("config.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Comunicacao]\r\nHost=" + QByteArray(300, 'h') + "\r\nArquivoSenha=" + QByteArray(2000, 'p') +
               "\r\nEncoding=" + QByteArray(65, 'e') + "\r\n");
    file.close();
    const auto error = relogio::testing::errorOf(
        [&] { connectDatabase(path, "control", "127.0.0.1", 1, "postgres", QString(), true); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("O valor de Encoding"))) << error->toStdString();
}

// The password file's path is what the reader must go and find: never cut, however long.
TEST_F(ConfigLimits, ThePasswordFilesPathInTheConnectErrorIsWhole) {
    const QString name = QString(120, u'p') + QStringLiteral(".pgpass");
    const std::optional<QString> error = connectWith("ArquivoSenha=" + name.toUtf8());
    ASSERT_TRUE(error);
    const QString path = QDir::toNativeSeparators(QDir(folder.path()).filePath(name));
    EXPECT_TRUE(error->contains(QStringLiteral("\"%1\" não encontrado").arg(path))) << error->toStdString();
}

} // namespace
