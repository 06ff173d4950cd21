// The command of relogio.exe, the Windows program, run end to end under Wine as a user runs it on a
// database server in Brasília: the time typed, the button clicked, the boxes answered with the
// keyboard, through real X input (xdotool) on a virtual display. The database is a PostgreSQL 15
// cluster of the test's own laid out as on a server (the program in <root>/Control, the data in
// <root>/PostgreSQL/data), and "pgsql-9.6" and "SrvBackupKelo" are real services of the Wine prefix's
// service control manager (relogio_wine_service.exe of the mingw tree), whose starts and stops this
// test does on the Linux side with pg_ctl. The outcome is read from outside: the configuration file,
// the server, the services, the boxes' texts (copied with Ctrl+C, as Windows message boxes allow) and
// the program's exit code.
//
// Wine takes the machine's zone from the TZ of its server. It refuses to install a zone and to set the
// clock; a refused call is ignored by the command, so the database must come to agree with the machine's
// own clock, Brasília's. Wine does not set the real clock either (it refuses any change of more than
// half a second), and this test makes sure of it: it runs without the capability to set the clock
// (CTest starts it through setpriv), so that nothing it starts could.

#include "LoopbackPort.h"
#include "ProgramWindow.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using relogio::testing::VirtualDisplay;

const QString PgBin = QStringLiteral("/usr/lib/postgresql/15/bin");
const QString Database = QStringLiteral("pgsql-9.6");
const QString Backup = QStringLiteral("SrvBackupKelo");
const QString Warning =
    QStringLiteral("AO EXECUTAR ESTE COMANDO, TODAS AS CONEXÕES ATIVAS DO BANCO DE DADOS SERÃO ENCERRADAS.");
// Where the run only reloads the server's configuration.
const QString ReloadWarning = QStringLiteral("AO EXECUTAR ESTE COMANDO, O FUSO HORÁRIO DO BANCO DE DADOS "
                                             "SERÁ ALTERADO SEM ENCERRAR AS SUAS CONEXÕES.");
const QString Success = QStringLiteral("Operação executada com sucesso.");
const QString Password = QStringLiteral("relogio-wine");

// Where the window's controls are, in its client area (the server layout).
constexpr int TimeFieldX = 238, TimeFieldY = 161;
constexpr int ButtonX = 238, ButtonY = 308;

/// Whether this process may set the machine's clock (CAP_SYS_TIME in its bounding set).
bool maySetTheClock() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("CapBnd:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> 25) & 1U;
    return true;
}

QString windowsPath(const QString& unixPath) {
    return QStringLiteral("Z:") + QString(unixPath).replace(u'/', u'\\');
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The file as the program writes it back: `from` line replaced by `to`, every line ended by CR LF.
QByteArray rewritten(const QByteArray& original, const QByteArray& from, const QByteArray& to) {
    QList<QByteArray> lines = original.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line == from) {
            line = to;
            break;
        }
    return lines.join("\r\n") + "\r\n";
}

class WineCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
            GTEST_SKIP() << "runs with the Windows tests, when WINEPREFIX is set (scripts/test)";
        ASSERT_FALSE(maySetTheClock())
            << "this test starts programs that try to set the clock: run it without CAP_SYS_TIME, as CTest "
               "does (setpriv --bounding-set -sys_time)";
        ASSERT_EQ(::geteuid(), 0u) << "needs root to run the cluster as postgres (scripts/test runs as root)";
        const passwd* postgres = ::getpwnam("postgres");
        ASSERT_NE(postgres, nullptr) << "needs the postgres user of postgresql-15";
        for (const char* path : {RELOGIO_WINDOWS_PROGRAM, RELOGIO_WINE_SERVICE, RELOGIO_WINE_DESKTOP})
            ASSERT_TRUE(QFile::exists(QString::fromUtf8(path)))
                << path << " is not built: scripts/test builds it (build-windows --tests, mingw preset)";
        ASSERT_TRUE(root.isValid());
        // The cluster runs as postgres, which must reach its folder.
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeOther | QFile::ReadOther);
        for (const char* folder : {"Control", "PostgreSQL", "requests", "socket"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(folder)));
        ASSERT_EQ(::chown(path("PostgreSQL").toUtf8().constData(), postgres->pw_uid, postgres->pw_gid), 0);
        ASSERT_EQ(::chown(path("socket").toUtf8().constData(), postgres->pw_uid, postgres->pw_gid), 0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_WINDOWS_PROGRAM), path("Control/relogio.exe")));
        port = relogio::testing::freeLoopbackPort();

        // A cluster made on a machine whose clock is UTC: the file says 'Etc/UTC', three hours off the
        // Brasília machine's clock.
        write("pwfile", Password.toUtf8() + '\n');
        QFile::setPermissions(path("pwfile"), QFile::ReadOwner | QFile::ReadOther);
        ASSERT_EQ(shell(QStringLiteral("TZ=Etc/UTC runuser -u postgres -- %1/initdb -D %2 -U postgres "
                                       "--auth=scram-sha-256 --pwfile=%3 -E UTF8 --locale=C.UTF-8 >%4 2>&1")
                            .arg(PgBin, data(), path("pwfile"), path("initdb.log"))),
                  0)
            << "initdb failed: " << readAll(path("initdb.log")).toStdString();
        original = readAll(configFile());
        ASSERT_TRUE(original.contains("\ntimezone = 'Etc/UTC'\n"));

        write("Control/senha.pgpass", QStringLiteral("127.0.0.1:%1:*:postgres:%2\r\n").arg(port).arg(Password).toUtf8());
        write("Control/config.ini", QStringLiteral("[Comunicacao]\r\nHost=127.0.0.1\r\nPorta=%1\r\nNomeBase=postgres\r\n"
                                                   "Encoding=WIN1252\r\nArquivoSenha=senha.pgpass\r\n")
                                        .arg(port)
                                        .toUtf8());
        linuxSide = std::thread([this] { serveRequests(); });

        // A prefix of its own on the test's display, in Brasília.
        const QString display = xvfb.start();
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        wineEnv.insert(QStringLiteral("WINEPREFIX"), path("prefix"));
        wineEnv.insert(QStringLiteral("DISPLAY"), display);
        wineEnv.insert(QStringLiteral("TZ"), QStringLiteral("America/Sao_Paulo"));
        wineEnv.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        wineEnv.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        ASSERT_TRUE(run(QStringLiteral("wineboot"), {QStringLiteral("--init")})) << "could not make a Wine prefix";
        ASSERT_TRUE(run(QStringLiteral("wineserver"), {QStringLiteral("-w")}));
        // Wine ends the services when its last ordinary program ends: this one keeps them (and the
        // desktop) between the set-up's commands and the program.
        keeper.setProcessEnvironment(wineEnv);
        // Started by wine itself: wine-run passes a program's output on only once it has ended.
        keeper.start(QStringLiteral("wine"), {QStringLiteral(RELOGIO_WINE_DESKTOP)});
        ASSERT_TRUE(keeper.waitForReadyRead(60000) && keeper.readAllStandardOutput().startsWith("ready"))
            << "Wine's desktop did not start";
    }

    void TearDown() override {
        VirtualDisplay::endProcess(window);
        if (wineEnv.contains(QStringLiteral("WINEPREFIX")))
            run(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        VirtualDisplay::endProcess(keeper);
        stopServing = true;
        if (linuxSide.joinable())
            linuxSide.join();
        if (QFile::exists(data() + QStringLiteral("/postmaster.pid")))
            shell(QStringLiteral("runuser -u postgres -- %1/pg_ctl -D %2 -m fast -w stop >/dev/null 2>&1")
                      .arg(PgBin, data()));
    }

    QString path(const char* name) const { return QDir(root.path()).filePath(QString::fromUtf8(name)); }
    QString data() const { return path("PostgreSQL/data"); }
    QString configFile() const { return path("PostgreSQL/data/postgresql.conf"); }

    void write(const char* name, const QByteArray& content) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    static int shell(const QString& command) { return std::system(command.toUtf8().constData()); }

    /// Runs a program with the prefix's environment to its end; its standard output, or nothing when it
    /// failed.
    std::optional<QString> run(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(wineEnv);
        p.start(program, arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    std::optional<QString> wine(const QStringList& arguments) {
        return run(QStringLiteral(RELOGIO_WINE_RUN), arguments);
    }

    std::optional<QString> xdotool(const QStringList& arguments) {
        return run(QStringLiteral("xdotool"), arguments);
    }

    // On Windows the program's rewrite keeps the file's security descriptor, and with it the service
    // account's right to read it; Wine maps that descriptor onto the Unix owner root and mode 0770, which
    // the cluster's account postgres cannot read. The service's start, and the Linux side whenever it
    // finds the file so (for a reload, which starts nothing), give the file back to its account, as
    // Windows would have kept it.
    bool giveTheFileToTheServer() const {
        const passwd* postgres = ::getpwnam("postgres");
        return postgres && ::chown(configFile().toUtf8().constData(), postgres->pw_uid, postgres->pw_gid) == 0 &&
               ::chmod(configFile().toUtf8().constData(), 0600) == 0;
    }

    // The Linux side of the services: each request that relogio_wine_service.exe leaves in the folder
    // is done here and answered with the command's exit code.
    void serveRequests() {
        const QString pgCtl = QStringLiteral("runuser -u postgres -- %1/pg_ctl -D %2 ").arg(PgBin, data());
        const passwd* postgres = ::getpwnam("postgres");
        while (!stopServing) {
            struct stat file {};
            if (postgres && ::stat(configFile().toUtf8().constData(), &file) == 0 &&
                file.st_uid != postgres->pw_uid)
                giveTheFileToTheServer();
            for (const QString& service : {Database, Backup}) {
                const QString request = QDir(path("requests")).filePath(service + QStringLiteral(".request"));
                if (!QFile::exists(request))
                    continue;
                const QString verb = QString::fromUtf8(readAll(request)).trimmed();
                QFile::remove(request);
                int code = 0;
                if (service == Backup)
                    backupRunning = verb == QLatin1String("start");
                else if (verb == QLatin1String("start") && !giveTheFileToTheServer())
                    code = 1;
                else if (verb == QLatin1String("start"))
                    code = shell(pgCtl + QStringLiteral("-l %1 -w -o \"-c listen_addresses=127.0.0.1 -p %2 -k %3\" "
                                                        "start >/dev/null")
                                             .arg(path("PostgreSQL/server.log"))
                                             .arg(port)
                                             .arg(path("socket")));
                else
                    code = shell(pgCtl + QStringLiteral("-m fast -w stop >/dev/null"));
                {
                    const std::lock_guard lock(journalMutex);
                    journal << QStringLiteral("%1 %2 %3\n").arg(service, verb).arg(code);
                }
                const QString answer = QDir(path("requests")).filePath(service + QStringLiteral(".answer"));
                QFile part(answer + QStringLiteral(".part"));
                if (part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    part.write(QByteArray::number(code));
                    part.close();
                    QFile::remove(answer);
                    part.rename(answer);
                }
            }
            QThread::msleep(50);
        }
    }

    QString requestsDone() {
        const std::lock_guard lock(journalMutex);
        return journal.join(QString());
    }

    /// Creates both services (the database's refusing to be stopped when asked) and starts them.
    void installServices(bool databaseRefusesStop) {
        for (const QString& service : {Database, Backup}) {
            QString command = QStringLiteral("\"%1\" --service %2 --requests %3")
                                  .arg(windowsPath(QStringLiteral(RELOGIO_WINE_SERVICE)), service,
                                       windowsPath(path("requests")));
            if (service == Database && databaseRefusesStop)
                command += QStringLiteral(" --refuse-stop");
            ASSERT_TRUE(wine({QStringLiteral("sc"), QStringLiteral("create"), service, QStringLiteral("binpath="),
                              command}))
                << "could not create " << service.toStdString();
            ASSERT_TRUE(wine({QStringLiteral("sc"), QStringLiteral("start"), service}));
        }
        for (const QString& service : {Database, Backup})
            ASSERT_TRUE(serviceRunsWithin(service, 60))
                << service.toStdString() << " did not start; requests done: " << requestsDone().toStdString()
                << "server log: " << readAll(path("PostgreSQL/server.log")).toStdString();
        ASSERT_TRUE(databaseAnswers());
    }

    bool serviceRunsWithin(const QString& service, int seconds) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < seconds * 1000) {
            const auto state = wine({QStringLiteral("sc"), QStringLiteral("query"), service});
            if (state && state->contains(QStringLiteral("RUNNING")))
                return true;
            QThread::msleep(250);
        }
        return false;
    }

    /// A query's one value on a connection of its own, or nothing when the server does not answer.
    std::optional<QString> ask(const char* sql) {
        const QString conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=postgres "
                                                "password=%2 connect_timeout=10")
                                     .arg(port)
                                     .arg(Password);
        PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
        std::optional<QString> value;
        if (PQstatus(c) == CONNECTION_OK) {
            PGresult* r = PQexec(c, sql);
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
                value = QString::fromUtf8(PQgetvalue(r, 0, 0));
            PQclear(r);
        }
        PQfinish(c);
        return value;
    }

    bool databaseAnswers() {
        for (int i = 0; i < 40; ++i) {
            if (ask("select 1"))
                return true;
            QThread::msleep(250);
        }
        return false;
    }

    /// What Wine makes of the machine's zone and which zone and clock calls it refuses, as the service
    /// program's probe prints it.
    QString zoneAndRefusals() {
        return wine({QStringLiteral(RELOGIO_WINE_SERVICE), QStringLiteral("--zone")}).value_or(QString());
    }

    /// Starts relogio.exe and waits until its window shows both clocks; answers the window's title.
    QString startProgram() {
        const auto echoed = wine({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %COMPUTERNAME%")});
        EXPECT_TRUE(echoed);
        const QString computer = echoed ? echoed->trimmed() : QString();
        QProcessEnvironment env = wineEnv;
        // Wine hands the program WINEQT_* as QT_*. With the default GDI font engine Wine draws no text in
        // line edits on Xvfb. The clock's refusals are Wine's errors of its sync channel.
        env.insert(QStringLiteral("WINEQT_QPA_PLATFORM"), QStringLiteral("windows:fontengine=freetype"));
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,err+sync"));
        window.setProcessEnvironment(env);
        window.setWorkingDirectory(path("Control"));
        window.start(QStringLiteral(RELOGIO_WINE_RUN), {path("Control/relogio.exe")});
        EXPECT_TRUE(window.waitForStarted(10000));
        EXPECT_TRUE(relogio::testing::bothClocksTick(wineEnv, computer, path("before.png"), 120));
        return computer;
    }

    /// Types the machine's local time into the time field and clicks the button, as a user would.
    void typeTheTimeAndClick(const QString& computer) {
        const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                    QStringLiteral("^%1$").arg(computer)});
        ASSERT_TRUE(found) << "no window " << computer.toStdString();
        const QString id = found->split(u'\n', Qt::SkipEmptyParts).value(0);
        const QString typed = QDateTime::currentDateTimeUtc()
                                  .toTimeZone(QTimeZone("America/Sao_Paulo"))
                                  .toString(QStringLiteral("HHmmss"));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                             QString::number(TimeFieldX), QString::number(TimeFieldY), QStringLiteral("click"),
                             QStringLiteral("1")}));
        QThread::msleep(300);
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), typed}));
        std::cout << "typed " << typed.toStdString() << " into the time field\n";
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(ButtonX),
                             QString::number(ButtonY), QStringLiteral("click"), QStringLiteral("1")}));
    }

    /// The text of the message box on show, copied with Ctrl+C ("---" lines around its caption, its
    /// text and its buttons), then the box answered with Enter; nothing when no box shows.
    std::optional<QString> answerBox(const QString& computer, const QString& shotBeforeSuccess) {
        const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Informa")});
        if (!found || found->trimmed().isEmpty())
            return std::nullopt;
        const QString id = found->split(u'\n', Qt::SkipEmptyParts).value(0);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        QString text;
        for (int attempt = 0; attempt < 20 && text.isEmpty(); ++attempt) {
            run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-i"), QStringLiteral("/dev/null")});
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
            QThread::msleep(300);
            const QString copied = run(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                                QStringLiteral("clipboard"), QStringLiteral("-o")})
                                       .value_or(QString());
            const QStringList parts = QString(copied).remove(u'\r').split(QStringLiteral("---------------------------\n"));
            if (parts.size() >= 3 && parts[1].trimmed() == QStringLiteral("Informação"))
                text = parts[2].trimmed();
        }
        if (text == Success && !shotBeforeSuccess.isEmpty())
            run(QStringLiteral("python3"), {QStringLiteral(RELOGIO_WINDOW_SHOT), QStringLiteral("--name"), computer,
                                            QStringLiteral("--out"), shotBeforeSuccess, QStringLiteral("--now")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // The box is gone before the next one is looked for.
        for (int i = 0; i < 40; ++i) {
            const auto still = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Informa")});
            if (!still || !still->contains(id))
                break;
            QThread::msleep(250);
        }
        std::cout << "box: " << text.toStdString() << '\n';
        return text;
    }

    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/relogio-wine-command-XXXXXX")};
    int port = 0;
    QByteArray original;
    std::thread linuxSide;
    std::atomic<bool> stopServing{false};
    std::atomic<bool> backupRunning{false};
    std::mutex journalMutex;
    QStringList journal;
    QProcessEnvironment wineEnv = QProcessEnvironment::systemEnvironment();
    VirtualDisplay xvfb;
    QProcess keeper;
    QProcess window;
};

TEST_F(WineCommand, AlignsTheDatabaseOfABrasiliaMachine) {
    installServices(false);
    ASSERT_FALSE(HasFailure());
    const QString zone = zoneAndRefusals();
    std::cout << "Wine's machine:\n" << zone.toStdString();
    ASSERT_TRUE(zone.contains(QStringLiteral("zone: bias 180,"))) << "not a Brasília machine";
    const QString computer = startProgram();
    ASSERT_FALSE(HasFailure());
    // The server runs once the program shows both clocks. Its start as a moment, not in a zone that the
    // run changes.
    const char* const started = "select extract(epoch from pg_postmaster_start_time())::text";
    const std::optional<QString> postmaster = ask(started);
    ASSERT_TRUE(postmaster) << "the server does not answer";
    typeTheTimeAndClick(computer);
    ASSERT_FALSE(HasFailure());

    QStringList boxes;
    const QString shot = path("after.png");
    QElapsedTimer elapsed;
    elapsed.start();
    while (window.state() != QProcess::NotRunning && elapsed.elapsed() < 240000) {
        if (const auto text = answerBox(computer, shot)) {
            std::cout << "box answered: " << text->toStdString() << std::endl;
            boxes << *text;
        } else {
            window.waitForFinished(500);
        }
    }
    std::cout << "service requests done on the Linux side:\n" << requestsDone().toStdString();
    ASSERT_EQ(window.state(), QProcess::NotRunning) << "the program did not end";
    const QString errors = QString::fromLocal8Bit(window.readAllStandardError());
    const QStringList clockRefusals =
        errors.split(u'\n').filter(QStringLiteral("NtSetSystemTime not allowed"));
    std::cout << "the program's SetSystemTime: "
              << (clockRefusals.isEmpty() ? std::string("not refused by Wine (a change under half a second)")
                                          : "refused by Wine: " + clockRefusals.first().trimmed().toStdString())
              << '\n';
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first(), ReloadWarning);
    EXPECT_EQ(boxes.last(), Success);
    // The line put in force by a reload: the server never stopped.
    EXPECT_FALSE(requestsDone().contains(Database + QStringLiteral(" stop")));
    EXPECT_EQ(ask(started), postmaster);

    EXPECT_EQ(readAll(configFile()), rewritten(original, "timezone = 'Etc/UTC'", "timezone = '03:00'"));
    EXPECT_TRUE(serviceRunsWithin(Database, 5));
    EXPECT_TRUE(serviceRunsWithin(Backup, 5));
    EXPECT_TRUE(backupRunning);
    // The database's clock is the Brasília machine's.
    const QString brasilia = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/Sao_Paulo")).toString("HH:mm");
    const auto database = ask("select to_char(now(), 'HH24:MI')");
    ASSERT_TRUE(database) << "the server does not answer";
    EXPECT_TRUE(*database == brasilia ||
                *database == QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/Sao_Paulo")).toString("HH:mm"))
        << database->toStdString() << " against " << brasilia.toStdString();

    ASSERT_TRUE(QFile::exists(shot)) << "no picture of the window after the command";
    QFile::remove(QStringLiteral(RELOGIO_COMMAND_SHOT));
    QFile::copy(shot, QStringLiteral(RELOGIO_COMMAND_SHOT));
}

TEST_F(WineCommand, ADatabaseServiceThatRefusesToStopIsLeftAsItWas) {
    installServices(true);
    ASSERT_FALSE(HasFailure());
    // Without the reload, so that the run asks for the stop.
    QFile ini(path("Control/config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Alinhamento]\r\nRecarregar=0\r\n");
    ini.close();
    const QString postmaster = ask("select pg_postmaster_start_time()::text").value_or(QString());
    const QString computer = startProgram();
    ASSERT_FALSE(HasFailure());
    typeTheTimeAndClick(computer);
    ASSERT_FALSE(HasFailure());

    // The warning, then the run's end, which leaves the window open.
    QStringList boxes;
    QElapsedTimer elapsed;
    elapsed.start();
    while (boxes.size() < 2 && window.state() != QProcess::NotRunning && elapsed.elapsed() < 400000) {
        if (const auto text = answerBox(computer, QString()))
            boxes << *text;
        else
            QThread::msleep(500);
    }
    std::cout << "service requests done on the Linux side:\n" << requestsDone().toStdString();
    run(QStringLiteral("python3"), {QStringLiteral(RELOGIO_WINDOW_SHOT), QStringLiteral("--name"), computer,
                                    QStringLiteral("--out"), path("refused.png"), QStringLiteral("--now")});
    QFile::remove(QStringLiteral(RELOGIO_REFUSED_SHOT));
    QFile::copy(path("refused.png"), QStringLiteral(RELOGIO_REFUSED_SHOT));
    ASSERT_EQ(boxes.size(), 2) << "the run did not end with a box";
    EXPECT_EQ(boxes.first(), Warning);
    EXPECT_NE(boxes.last(), Success);
    EXPECT_EQ(window.state(), QProcess::Running) << "the program ended";

    // Never stopped, never written.
    EXPECT_EQ(readAll(configFile()), original);
    EXPECT_FALSE(QFile::exists(configFile() + QStringLiteral(".relogio.bak")));
    EXPECT_EQ(ask("select pg_postmaster_start_time()::text").value_or(QString()), postmaster);
    EXPECT_FALSE(requestsDone().contains(Database + QStringLiteral(" stop")));
    EXPECT_TRUE(serviceRunsWithin(Database, 5));
    EXPECT_TRUE(serviceRunsWithin(Backup, 5));
}

} // namespace
