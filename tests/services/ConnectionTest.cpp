// connectDatabase against the test cluster: config.ini, the password file, failures, encodings.
#include "Connection.h"
#include "Error.h"
#include "ErrorOf.h"
#include "LoopbackPort.h"
#include "QueryHelpers.h"
#include "TestDatabase.h"
#include "TestHost.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace relogio;
using namespace relogio::services;

namespace {

// The message of whatever error the call reports, through errorOf; an empty string when it reports
// none, so tests compare text without checking first that there was an error.
QString errorText(const std::function<void()>& call) {
    return relogio::testing::errorOf(call).value_or(QString());
}

// Each test gets an emulated host whose program file is relogio.exe in the test's folder, so the
// default config.ini lies in that same folder.
class ConnectDatabase : public relogio::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        testHost = std::make_unique<platform::Host>(relogio::testing::emulatedHostWithProgramFile(
            QDir(folder.path()).filePath("host").toStdString(),
            QDir(folder.path()).filePath("relogio.exe").toStdString()));
        setHost(testHost.get());
    }
    // The connection is kept process-wide, and a second connectDatabase returns the existing one,
    // so it must be released here or the next test would find it already made.
    void TearDown() override {
        releaseDatabaseConnectionForTests();
        setHost(nullptr);
    }

    std::unique_ptr<platform::Host> testHost;

    QByteArray section(const QByteArray& lines) { return "[Comunicacao]\r\n" + lines; }

    /// The start-up call, but on the test cluster: the caller's values point at it.
    bool connectAsStartup(const QString& configFile = QString(), bool useGiven = false) {
        // The host, port, user and password are the test cluster's; the database is always
        // "control".
        return connectDatabase(configFile, "control", host, port, user, password, useGiven);
    }

    // The caller's SQL must name its one result column v, as every query passed here does.
    QString ask(const QString& sql) { return openQuery(sql)->fieldAsString("v"); }
};

// With no path given, the default path is used. writeFile then makes an empty config.ini at that
// same path, so the retry finds it.
TEST_F(ConnectDatabase, MissingFileNamesTheFullDefaultPathAndCreatesNothing) {
    const QString message = errorText([&] { connectAsStartup(); });
    EXPECT_EQ(message, QString::fromUtf8("Arquivo de inicialização não encontrado. Verifique!!! ") +
                           QDir::toNativeSeparators(folder.path()) + QDir::separator() + "config.ini");
    EXPECT_EQ(databaseConnection(), nullptr);
    // A later call tries again from the start.
    writeFile("config.ini", "");
    EXPECT_TRUE(connectAsStartup());
    EXPECT_NE(databaseConnection(), nullptr);
}

TEST_F(ConnectDatabase, WithoutTheSectionTheCallersValuesAndWin1252AreUsed) {
    // Keys in any section other than [Comunicacao] are not read, even though these would send the
    // connection elsewhere.
    writeFile("config.ini", "[Outra]\nHost=10.9.9.9\nPorta=1\n");
    ASSERT_TRUE(connectAsStartup());
    const ConnectionSettings& s = databaseConnection()->settings();
    EXPECT_EQ(s.host, host);
    EXPECT_EQ(s.port, port);
    EXPECT_EQ(s.database, "control");
    EXPECT_EQ(s.user, user);
    EXPECT_EQ(s.clientCharset, "WIN1252");
    EXPECT_EQ(databaseConnection()->clientEncoding(), "WIN1252");
    EXPECT_EQ(ask("select current_database() as v"), "control");
}

TEST_F(ConnectDatabase, AnEmptyFileLeavesHostPortAndDatabaseToTheCaller) {
    writeFile("config.ini", "");
    // The start-up host with a port that nothing answers on: the attempt names where it went.
    const relogio::testing::ClosedLoopbackPort closed;
    const QString message =
        errorText([&] { connectDatabase("", "control", "127.0.0.1", closed.port(), user, password, false); });
    // libpq's failure text quotes the host and port it tried, which shows that the caller's values
    // were the ones used.
    EXPECT_TRUE(message.contains(QStringLiteral("\"127.0.0.1\", port %1 failed").arg(closed.port())))
        << message.toStdString();
    EXPECT_EQ(databaseConnection(), nullptr);

    // Where a server answers, the caller's database is the one opened.
    ASSERT_TRUE(connectAsStartup());
    EXPECT_EQ(databaseConnection()->settings().database, "control");
    EXPECT_EQ(ask("select current_database() as v"), "control");
}

// lines is the text of config.ini, in which PORT is replaced by the cluster's port before writing;
// check judges the settings the connection ended with.
struct IniCase {
    const char* name;
    const char* lines;
    std::function<void(const ConnectionSettings&, int testPort)> check;
};

void PrintTo(const IniCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectDatabaseIni : public ConnectDatabase, public ::testing::WithParamInterface<IniCase> {};

TEST_P(ConnectDatabaseIni, ReadsTheSectionAsTheProfileReaderDoes) {
    const QString path =
        writeFile("config.ini", QByteArray(GetParam().lines).replace("PORT", QByteArray::number(port)));
    ASSERT_TRUE(connectAsStartup(path));
    GetParam().check(databaseConnection()->settings(), port);
}

// A port that is not a number leaves the caller's port. Section and key names match in any case,
// the encoding is upper-cased, spaces around names and values are dropped, and double quotes
// around a value are removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabaseIni,
    ::testing::Values(IniCase{"PortNotANumber", "[Comunicacao]\nPorta=abc\n",
                              [](const ConnectionSettings& s, int p) { EXPECT_EQ(s.port, p); }},
                      IniCase{"EncodingUpperCased", "[comunicacao]\nencoding = utf8\n",
                              [](const ConnectionSettings& s, int) { EXPECT_EQ(s.clientCharset, "UTF8"); }},
                      IniCase{"QuotedTrimmedCaseless",
                              "[ COMUNICACAO ]\n  NOMEBASE =  \"postgres\"  \nporta=PORT\n",
                              [](const ConnectionSettings& s, int p) {
                                  EXPECT_EQ(s.database, "postgres");
                                  EXPECT_EQ(s.port, p);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectDatabase, HexadecimalPortIsRead) {
    // For port 5432 this is "0x1538"; the caller's port 1 would fail, so a successful connection
    // shows the hexadecimal value was read.
    const QByteArray hex = "0x" + QByteArray::number(port, 16).toUpper();
    writeFile("config.ini", section("Porta=" + hex + "\r\n"));
    ASSERT_TRUE(connectDatabase("", "control", host, 1, user, password, false));
    EXPECT_EQ(databaseConnection()->settings().port, port);
}

TEST_F(ConnectDatabase, EmptyHostIsEmptyNotTheDefault) {
    writeFile("config.ini", section("Host=\r\n"));
    const QString message = errorText([&] { connectAsStartup(); });
    // An empty host makes libpq try its local socket, not the caller's address.
    EXPECT_TRUE(message.contains("socket")) << message.toStdString();
    EXPECT_FALSE(message.contains(host)) << message.toStdString();
}

// With useGiven, the host, port and database come from the caller although the file names others,
// but Encoding=latin1 is still taken from the file and confirmed as LATIN1.
TEST_F(ConnectDatabase, GivenValuesWinButTheFileStillGivesTheEncoding) {
    writeFile("config.ini",
              section("Host=10.255.255.1\r\nPorta=1\r\nNomeBase=nenhuma\r\nEncoding=latin1\r\n"));
    ASSERT_TRUE(connectAsStartup(QString(), true));
    EXPECT_EQ(databaseConnection()->settings().host, host);
    EXPECT_EQ(databaseConnection()->clientEncoding(), "LATIN1");
    EXPECT_EQ(ask("select current_database() as v"), "control");
}

TEST_F(ConnectDatabase, GivenValuesStillNeedTheFile) {
    // useGiven does not excuse a missing config.ini: the call still fails with the not-found
    // message.
    EXPECT_TRUE(errorText([&] { connectAsStartup(QString(), true); }).startsWith("Arquivo de inicializa"));
}

// With the file deleted and every argument pointing nowhere, the second call still returns true
// and the same object without reconnecting, so it stays disconnected until setConnected marks it
// usable.
TEST_F(ConnectDatabase, SecondCallTouchesNeitherFileNorServer) {
    const QString path = writeFile("config.ini", "");
    ASSERT_TRUE(connectAsStartup());
    DatabaseConnection* first = databaseConnection();
    first->disconnect(); // as the alignment worker leaves it
    QFile::remove(path);
    EXPECT_TRUE(connectDatabase("/nowhere/config.ini", "x", "10.255.255.1", 1, "x", "x", true));
    EXPECT_EQ(databaseConnection(), first);
    EXPECT_FALSE(first->connected());
    first->setConnected(true);
    EXPECT_EQ(ask("select 1 as v"), "1");
}

// The message is the fixed head, a carriage return, then libpq's text with no line feed between;
// the password tried never appears. The failure leaves no connection, so the next call reads the
// rewritten file afresh.
TEST_F(ConnectDatabase, FailedConnectReportsOnASecondLineAndANewCallStartsAfresh) {
    writeFile("config.ini", "");
    const QString message =
        errorText([&] { connectDatabase("", "control", host, port, user, "wrong-password", false); });
    const QString head = QString::fromUtf8("Erro ao conectar no bando de dados. ") + QChar(13);
    ASSERT_TRUE(message.startsWith(head)) << message.toStdString();
    EXPECT_NE(message.at(head.size()), QChar(10));
    EXPECT_TRUE(message.contains("password authentication failed")) << message.toStdString();
    EXPECT_FALSE(message.contains("wrong-password"));
    EXPECT_EQ(databaseConnection(), nullptr);

    writeFile("config.ini", section("NomeBase=postgres\r\n"));
    ASSERT_TRUE(connectAsStartup());
    EXPECT_EQ(ask("select current_database() as v"), "postgres");
}

TEST_F(ConnectDatabase, PasswordComesFromThePasswordFileTheSettingNames) {
    ASSERT_FALSE(passwordFile.isEmpty());
    QFile::copy(passwordFile, QDir(folder.path()).filePath("senha.pgpass"));
    // libpq passes over a password file that others can read, so it is set to owner read and write
    // only.
    QFile::setPermissions(QDir(folder.path()).filePath("senha.pgpass"), QFile::ReadOwner | QFile::WriteOwner);
    // A relative name is beside config.ini.
    writeFile("config.ini", section("ArquivoSenha=senha.pgpass\r\n"));
    ASSERT_TRUE(connectDatabase("", "control", host, port, user, "", false));
    // An empty password argument leaves the password to the file, and the settings keep it empty
    // rather than holding what the file gave.
    EXPECT_TRUE(databaseConnection()->settings().password.isEmpty());
    EXPECT_EQ(ask("select 1 as v"), "1");
}

/// For its lifetime, this thread is bound by file permissions as any user is, also when it runs as root:
/// the capabilities that override them leave its effective set.
class PermissionsEnforced {
public:
    // capget fills both 32-bit data words of capability version 3. CAP_DAC_OVERRIDE and
    // CAP_DAC_READ_SEARCH are numbered below 32, so only the first word's effective mask is
    // cleared. The permitted set is untouched, which is what lets the destructor raise them again.
    PermissionsEnforced() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, reduced);
    }
    ~PermissionsEnforced() { syscall(SYS_capset, &header_, saved_); }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

private:
    // A pid of 0 makes capget and capset act on the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

/// What `action` writes to the process's error stream.
QByteArray errorStreamOf(const std::function<void()>& action) {
    // stderr is flushed before descriptor 2 is redirected and again before it is restored, so text
    // already buffered lands on the right side. Redirecting the descriptor catches writes from
    // anywhere in the process, not only those through stdio.
    std::fflush(stderr);
    char name[] = "/tmp/relogio-stderr.XXXXXX";
    const int capture = mkstemp(name);
    const int original = dup(2);
    dup2(capture, 2);
    action();
    std::fflush(stderr);
    dup2(original, 2);
    close(original);
    QFile file(QString::fromLocal8Bit(name));
    file.open(QIODevice::ReadOnly);
    const QByteArray written = file.readAll();
    close(capture);
    unlink(name);
    return written;
}

struct PasswordFileCase {
    const char* name;
    const char* fault;       ///< the end of the message after the file's name
    QFile::Permissions mode; ///< of a file "senha.pgpass" with the right password line
    bool directory = false;  ///< a folder of that name instead
    bool missing = false;    ///< no file at all
};

void PrintTo(const PasswordFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectDatabasePasswordFile : public ConnectDatabase,
                                    public ::testing::WithParamInterface<PasswordFileCase> {};

// The whole message must be the program's own sentence naming the path and the fault, with nothing
// of libpq's after it, and the error stream must stay empty.
TEST_P(ConnectDatabasePasswordFile, AFileLibpqWouldPassOverIsNamedWithItsFaultBeforeConnecting) {
    const QString path = QDir(folder.path()).filePath("senha.pgpass");
    if (GetParam().directory) {
        ASSERT_TRUE(QDir(folder.path()).mkdir("senha.pgpass"));
    } else if (!GetParam().missing) {
        writeFile("senha.pgpass", QStringLiteral("*:*:*:*:%1\n").arg(password).toUtf8());
        ASSERT_TRUE(QFile::setPermissions(path, GetParam().mode));
    }
    writeFile("config.ini", section("ArquivoSenha=senha.pgpass\r\n"));
    QString message;
    const QByteArray written = errorStreamOf([&] {
        // Without this, a test run as root would read the owner-write-only file, and the
        // Unreadable case would not get its Permission denied.
        const PermissionsEnforced asAnyUser;
        message = errorText([&] { connectDatabase("", "control", host, port, user, "", false); });
    });
    const QString expected =
        QString::fromUtf8("Erro ao conectar no bando de dados. ") + QChar(13) +
        QString::fromUtf8("Arquivo de senha \"%1\" %2").arg(path, QString::fromUtf8(GetParam().fault));
    EXPECT_EQ(message.toStdString(), expected.toStdString());
    EXPECT_EQ(written.toStdString(), "");
    EXPECT_EQ(databaseConnection(), nullptr);
}

// Any group or other permission bit gives the same message, whether read or write. Unreadable is
// mode 0200, owner write only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDatabasePasswordFile,
    ::testing::Values(
        PasswordFileCase{"Missing", "não encontrado.", {}, false, true},
        PasswordFileCase{"AFolder", "não é um arquivo comum.", {}, true},
        PasswordFileCase{
            "ReadableByOthers",
            "pode ser acessado por outros usuários; as permissões devem ser u=rw (0600) ou menos.",
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        PasswordFileCase{
            "WritableByTheGroup",
            "pode ser acessado por outros usuários; as permissões devem ser u=rw (0600) ou menos.",
            QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup},
        PasswordFileCase{"Unreadable", "não pode ser lido (Permission denied).", QFile::WriteOwner}),
    [](const auto& info) { return std::string(info.param.name); });

// A file libpq reads but finds no line in for the server: libpq says only that no password was given;
// the words name the file and what it lacks.
TEST_F(ConnectDatabase, APasswordFileWithoutALineForTheServerIsNamed) {
    // The file's only line is for another host, so libpq finds no password for this server; the
    // program's added words name the server, port, database and user that the file has no line
    // for.
    const QString path =
        writeFile("senha.pgpass", QStringLiteral("outro-servidor:5432:*:*:%1\n").arg(password).toUtf8());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    writeFile("config.ini", section("ArquivoSenha=senha.pgpass\r\n"));
    const QString message = errorText([&] { connectDatabase("", "control", host, port, user, "", false); });
    EXPECT_TRUE(message.contains(QStringLiteral("no password supplied"))) << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("o arquivo de senha \"%1\" não tem uma linha para o servidor %2, "
                                        "porta %3, banco control e usuário %4")
                             .arg(path, host)
                             .arg(port)
                             .arg(user)))
        << message.toStdString();
    EXPECT_EQ(databaseConnection(), nullptr);
}

// A program at the root keeps its slash as its folder, so the path is "/config.ini" rather than
// "//config.ini". programHost is destroyed at the end of each pass, so the fixture's host is set
// back afterwards to leave no pointer to a destroyed host.
TEST_F(ConnectDatabase, AProgramInARootFolderLooksForConfigIniThere) {
    const std::pair<const char*, const char*> cases[] = {
        {"/relogio", "/config.ini"},
        {"/opt/relogio/relogio", "/opt/relogio/config.ini"},
    };
    for (const auto& [program, config] : cases) {
        platform::Host programHost = relogio::testing::emulatedHostWithProgramFile(
            QDir(folder.path()).filePath("host").toStdString(), program);
        setHost(&programHost);
        EXPECT_EQ(defaultConfigFile(), config);
        // No such file on a test machine: the message names the path looked for.
        EXPECT_EQ(errorText([&] { connectAsStartup(); }),
                  QString::fromUtf8("Arquivo de inicialização não encontrado. Verifique!!! ") + config);
    }
    setHost(testHost.get());
}

// One row goes in as a bound parameter and one as literal SQL. Both must read back equal, count 16
// characters and be held as the characters' UTF-8, so WIN1252 is applied in both directions, not
// raw bytes passed through.
TEST_F(ConnectDatabase, ClientEncodingConvertsBothWays) {
    writeFile("config.ini", section("Encoding=win1252\r\n"));
    ASSERT_TRUE(connectAsStartup());
    const QString text = QString::fromUtf8("Fuso horário ção");
    executeSQL("create temp table t (v text)", "", true, true);
    QueryParams params{{"v", text}};
    openQuery("insert into t values (:v) returning v", &params);
    executeSQL(QString::fromUtf8("insert into t values ('Fuso horário ção')"), "", true, true);
    // The server holds the characters themselves, not the bytes of another encoding.
    const auto rows =
        openQuery("select v, length(v) as n, encode(convert_to(v, 'UTF8'), 'hex') as hex from t");
    int seen = 0;
    for (rows->first(); !rows->eof(); rows->next(), ++seen) {
        EXPECT_EQ(rows->fieldAsString("v"), text);
        EXPECT_EQ(rows->fieldAsInteger("n"), 16);
        EXPECT_EQ(rows->fieldAsString("hex").toLatin1(), text.toUtf8().toHex());
    }
    EXPECT_EQ(seen, 2);
}

// 0x80-0x9F are where Windows-1252 and Latin-1 differ; a character outside the code page reaches the
// server as '?', as Windows' own conversion sends it.
TEST_F(ConnectDatabase, Win1252ConvertsItsOwnHighHalfAndSendsQuestionMarkForTheRest) {
    writeFile("config.ini", section("Encoding=WIN1252\r\n"));
    ASSERT_TRUE(connectAsStartup());
    // The first three characters lie in WIN1252's 0x80-0x9F range, so their coming back right
    // shows the text is not read as Latin-1.
    EXPECT_EQ(ask("select chr(8364) || chr(8211) || chr(352) || chr(255) as v"), QString::fromUtf8("€–Šÿ"));
    // ā and 中 have no WIN1252 byte, so each reaches the server as '?', both in the value returned
    // and in what the server converts to UTF-8.
    QueryParams params{{"v", QString::fromUtf8("€–Š ā 中")}};
    const auto row =
        openQuery("select :v::text as v, encode(convert_to(:v::text, 'UTF8'), 'hex') as hex", &params);
    EXPECT_EQ(row->fieldAsString("v"), QString::fromUtf8("€–Š ? ?"));
    EXPECT_EQ(row->fieldAsString("hex").toLatin1(), QString::fromUtf8("€–Š ? ?").toUtf8().toHex());
}

// Only the encodings converted without ICU are taken, so the program behaves alike on Linux and Windows;
// the rest are refused by name instead of turning text into something else.
TEST_F(ConnectDatabase, EncodingsWithoutAConverterAreRefusedByName) {
    for (const char* name : {"LATIN2", "KOI8R", "WIN1251", "EUC_JP"}) {
        writeFile("config.ini", section(QByteArray("Encoding=") + name + "\r\n"));
        EXPECT_EQ(errorText([&] { connectAsStartup(); }),
                  QString::fromUtf8("Erro ao conectar no bando de dados. ") + QChar(13) +
                      QString::fromUtf8("Codificação de caracteres não suportada: ") + QLatin1String(name))
            << name;
        EXPECT_EQ(databaseConnection(), nullptr) << name;
        // Released after each refused name, so that the next name gets an attempt of its own and
        // not a leftover state.
        releaseDatabaseConnectionForTests();
    }
}

} // namespace
