// The command of relogio.exe, the Windows program, run end to end under Wine as a user runs it on a
// database server in Brasília: the time typed, the button clicked, the boxes answered with the
// keyboard, through real X input (xdotool) on a virtual display. The installation is laid out as on a
// server (the program in <root>/Control, the database in <root>/PostgreSQL). Its database service
// "pgsql-9.6" is, where it can be, the real thing: the official PostgreSQL 15 for Windows, its cluster
// made by initdb.exe in the test's prefix and registered with the service control manager by
// pg_ctl.exe, as an installer does. What a real server cannot be made to do (refuse a stop) is done by
// relogio_wine_service.exe of the mingw tree, a service of the prefix whose starts and stops this test
// does on the Linux side with pg_ctl on a Linux cluster; "SrvBackupKelo" is always one of those. The
// outcome is read from outside: the configuration file, the server, the services, the boxes' texts
// (copied with Ctrl+C, as Windows message boxes allow) and the program's exit code.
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

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

/// The file as the program writes it back: `from` line replaced by `to`, every line ended by CR LF
/// (whether it was ended by LF, as initdb writes it on Linux, or by CR LF, as initdb.exe does).
QByteArray rewritten(const QByteArray& original, const QByteArray& from, const QByteArray& to) {
    QList<QByteArray> lines = original.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    for (QByteArray& line : lines)
        if (line == from) {
            line = to;
            break;
        }
    return lines.join("\r\n") + "\r\n";
}

/// The file's timezone lines, for a message: "timezone = '03:00'|#timezone_abbreviations = …".
std::string timezoneLines(const QByteArray& file) {
    QStringList lines;
    for (const QByteArray& line : file.split('\n'))
        if (line.contains("timezone = "))
            lines << QString::fromUtf8(line.trimmed());
    return lines.join(u'|').toStdString() + (file.contains("\r\n") ? " (CR LF)" : " (LF)");
}

/// What Unix keeps of a file's rights, and the extended attributes Wine keeps a security descriptor in:
/// "uid 0 mode 0644 user.wine.sd=<hex>".
std::string rightsOf(const QString& file) {
    struct stat st {};
    if (::stat(file.toUtf8().constData(), &st) != 0)
        return "missing";
    std::ostringstream out;
    out << "uid " << st.st_uid << " mode 0" << std::oct << (st.st_mode & 07777) << std::dec;
    char names[4096];
    const ssize_t length = ::listxattr(file.toUtf8().constData(), names, sizeof names);
    if (length <= 0)
        out << ", no extended attributes";
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t size = ::getxattr(file.toUtf8().constData(), names + at, value, sizeof value);
        out << ", " << names + at << '='
            << QByteArray(value, static_cast<int>(std::max<ssize_t>(size, 0))).toHex().toStdString();
    }
    return out.str();
}

/// Every process under `root`, children before their parent.
std::vector<pid_t> processTree(pid_t root) {
    std::vector<pid_t> tree;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // The parent is the second field after the command's name, which may hold spaces and brackets.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == root)
            for (const pid_t below : processTree(pid))
                tree.push_back(below);
    }
    tree.push_back(root);
    return tree;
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
        // The Linux cluster runs as postgres, which must reach its folder.
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ExeOther | QFile::ReadOther);
        for (const char* folder : {"Control", "PostgreSQL", "requests", "socket"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromUtf8(folder)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_WINDOWS_PROGRAM), path("Control/relogio.exe")));
        port = relogio::testing::freeLoopbackPort();
        write("pwfile", Password.toUtf8() + '\n');
        QFile::setPermissions(path("pwfile"), QFile::ReadOwner | QFile::ReadOther);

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
        // The Windows server ended with the prefix; its postmaster.pid names a Windows process.
        if (linuxServer && QFile::exists(data() + QStringLiteral("/postmaster.pid")))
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
        return runIn(wineEnv, program, arguments);
    }

    /// The same in another environment; the program's output and errors go to `log` when it fails.
    static std::optional<QString> runIn(const QProcessEnvironment& env, const QString& program,
                                        const QStringList& arguments, QString* log = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(log ? QProcess::MergedChannels : QProcess::SeparateChannels);
        p.start(program, arguments);
        const bool ended = p.waitForFinished(240000);
        const QString output = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (log)
                *log = output;
            return std::nullopt;
        }
        return output;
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
            if (linuxServer && postgres && ::stat(configFile().toUtf8().constData(), &file) == 0 &&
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

    /// The database a PostgreSQL 15 cluster on Linux, made on a machine whose clock is UTC (its file says
    /// 'Etc/UTC', three hours off the Brasília machine's clock), behind the forwarding service, which
    /// may refuse every stop.
    void useLinuxServer(bool refusesStop) {
        const passwd* postgres = ::getpwnam("postgres");
        ASSERT_NE(postgres, nullptr) << "needs the postgres user of postgresql-15";
        ASSERT_EQ(::chown(path("PostgreSQL").toUtf8().constData(), postgres->pw_uid, postgres->pw_gid), 0);
        ASSERT_EQ(::chown(path("socket").toUtf8().constData(), postgres->pw_uid, postgres->pw_gid), 0);
        ASSERT_EQ(shell(QStringLiteral("TZ=Etc/UTC runuser -u postgres -- %1/initdb -D %2 -U postgres "
                                       "--auth=scram-sha-256 --pwfile=%3 -E UTF8 --locale=C.UTF-8 >%4 2>&1")
                            .arg(PgBin, data(), path("pwfile"), path("initdb.log"))),
                  0)
            << "initdb failed: " << readAll(path("initdb.log")).toStdString();
        original = readAll(configFile());
        ASSERT_TRUE(original.contains("\ntimezone = 'Etc/UTC'\n"));
        linuxServer = true;
        installForwardingService(Database, refusesStop);
        ASSERT_FALSE(HasFailure());
        installForwardingService(Backup, false);
        ASSERT_FALSE(HasFailure());
        for (const QString& service : {Database, Backup})
            ASSERT_TRUE(serviceRunsWithin(service, 60))
                << service.toStdString() << " did not start; requests done: " << requestsDone().toStdString()
                << "server log: " << readAll(path("PostgreSQL/server.log")).toStdString();
        ASSERT_TRUE(databaseAnswers());
    }

    /// The database the official PostgreSQL 15 for Windows, as an installer leaves it: its programs in
    /// <root>/PostgreSQL/bin (links to the copy scripts/test installs), its cluster made by initdb.exe on
    /// a machine whose clock is UTC, and the service "pgsql-9.6" registered by pg_ctl.exe and started
    /// through the service control manager.
    void useWindowsServer() {
        const QString installed = qEnvironmentVariable("RELOGIO_TEST_PGWIN");
        ASSERT_TRUE(!installed.isEmpty() && QFile::exists(installed + QStringLiteral("/bin/postgres.exe")))
            << "RELOGIO_TEST_PGWIN names no PostgreSQL for Windows: scripts/test installs it "
               "(relogio_pgwin_install, scripts/lib/pg-cluster.sh) and names its folder";
        for (const char* folder : {"bin", "lib", "share"})
            ASSERT_TRUE(QFile::link(installed + u'/' + QString::fromUtf8(folder),
                                    path("PostgreSQL/") + QString::fromUtf8(folder)));
        // initdb.exe takes its zone from TZ when it names one it knows, before asking Windows.
        QProcessEnvironment utc = wineEnv;
        utc.insert(QStringLiteral("TZ"), QStringLiteral("Etc/UTC"));
        QString log;
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(
            runIn(utc, QStringLiteral(RELOGIO_WINE_RUN),
                  {windowsPath(path("PostgreSQL/bin/initdb.exe")), QStringLiteral("-D"), windowsPath(data()),
                   QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
                   QStringLiteral("scram-sha-256"), QStringLiteral("--pwfile=") + windowsPath(path("pwfile")),
                   QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale")},
                  &log))
            << "initdb.exe failed: " << log.toStdString();
        std::cout << "initdb.exe: " << took.elapsed() << " ms\n";
        original = readAll(configFile());
        ASSERT_TRUE(original.contains("\r\ntimezone = 'Etc/UTC'\r\n"))
            << "initdb.exe wrote another zone or line end";
        std::cout << "postgresql.conf as initdb.exe left it: " << rightsOf(configFile()) << '\n';
        ASSERT_TRUE(wine({windowsPath(path("PostgreSQL/bin/pg_ctl.exe")), QStringLiteral("register"),
                          QStringLiteral("-N"), Database, QStringLiteral("-D"), windowsPath(data()),
                          QStringLiteral("-o"), QStringLiteral("-p %1").arg(port), QStringLiteral("-w")}))
            << "pg_ctl.exe register failed";
        installForwardingService(Backup, false);
        ASSERT_FALSE(HasFailure());
        took.restart();
        ASSERT_TRUE(wine({QStringLiteral("net"), QStringLiteral("start"), Database}))
            << "net start " << Database.toStdString();
        const qint64 netStart = took.elapsed();
        ASSERT_TRUE(serviceRunsWithin(Database, 120)) << Database.toStdString() << " did not start";
        const qint64 running = took.elapsed();
        ASSERT_TRUE(databaseAnswers());
        std::cout << "net start " << Database.toStdString() << ": returned after " << netStart
                  << " ms, RUNNING after " << running << " ms, the server answered after " << took.elapsed()
                  << " ms\n";
        ASSERT_TRUE(serviceRunsWithin(Backup, 60));
    }

    /// Creates a service of the forwarding program (refusing every stop when asked) and starts it.
    void installForwardingService(const QString& service, bool refusesStop) {
        QString command = QStringLiteral("\"%1\" --service %2 --requests %3")
                              .arg(windowsPath(QStringLiteral(RELOGIO_WINE_SERVICE)), service,
                                   windowsPath(path("requests")));
        if (refusesStop)
            command += QStringLiteral(" --refuse-stop");
        ASSERT_TRUE(wine(
            {QStringLiteral("sc"), QStringLiteral("create"), service, QStringLiteral("binpath="), command}))
            << "could not create " << service.toStdString();
        ASSERT_TRUE(wine({QStringLiteral("sc"), QStringLiteral("start"), service}));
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
        for (int i = 0; i < 120; ++i) {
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

    /// The service's state as the service control manager tells it ("RUNNING", "STOPPED", "START_PENDING"…).
    QString serviceState(const QString& service) {
        const auto queried = wine({QStringLiteral("sc"), QStringLiteral("query"), service});
        static const QRegularExpression state(QStringLiteral("STATE\\s*:\\s*\\d+\\s+(\\w+)"));
        const auto match = state.match(queried.value_or(QString()));
        return match.hasMatch() ? match.captured(1) : QStringLiteral("unknown");
    }

    /// Starts relogio.exe and waits until its window shows both clocks; answers the window's title.
    QString startProgram() {
        const QString computer = launchProgram();
        EXPECT_TRUE(relogio::testing::bothClocksTick(wineEnv, computer, path("before.png"), 120));
        return computer;
    }

    /// Starts relogio.exe; answers the title its window will have, the computer's name.
    QString launchProgram() {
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
    std::atomic<bool> linuxServer{false};
    std::mutex journalMutex;
    QStringList journal;
    QProcessEnvironment wineEnv = QProcessEnvironment::systemEnvironment();
    VirtualDisplay xvfb;
    QProcess keeper;
    QProcess window;
};

TEST_F(WineCommand, AlignsTheDatabaseOfABrasiliaMachine) {
    useWindowsServer();
    ASSERT_FALSE(HasFailure());
    const QString zone = zoneAndRefusals();
    std::cout << "Wine's machine:\n" << zone.toStdString();
    ASSERT_TRUE(zone.contains(QStringLiteral("zone: bias 180,"))) << "not a Brasília machine";
    // Where the server says its file is, and how it read it, against the path the program derives
    // (Control's folder beside PostgreSQL\data).
    std::cout << "config_file: " << ask("select current_setting('config_file')").value_or("?").toStdString()
              << "; the program's: " << windowsPath(configFile()).toStdString() << '\n';
    std::cout
        << "pg_file_settings for timezone: "
        << ask("select string_agg(concat_ws(' ', sourcefile, sourceline, setting, applied, error), '; ') "
               "from pg_file_settings where name = 'timezone'")
               .value_or("?")
               .toStdString()
        << '\n';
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
    EXPECT_EQ(ask(started), postmaster);

    const QByteArray expected = rewritten(original, "timezone = 'Etc/UTC'", "timezone = '03:00'");
    EXPECT_TRUE(readAll(configFile()) == expected)
        << "the original with its line replaced, every line ended by CR LF; the file's lines: "
        << timezoneLines(readAll(configFile()));
    std::cout << "postgresql.conf after the rewrite: " << rightsOf(configFile()) << '\n';
    std::cout
        << "pg_file_settings for timezone after the reload: "
        << ask("select string_agg(concat_ws(' ', sourcefile, sourceline, setting, applied, error), '; ') "
               "from pg_file_settings where name = 'timezone'")
               .value_or("?")
               .toStdString()
        << '\n';
    EXPECT_EQ(ask("show timezone"), QStringLiteral("03:00"));
    EXPECT_EQ(serviceState(Database), QStringLiteral("RUNNING"));
    EXPECT_EQ(serviceState(Backup), QStringLiteral("RUNNING"));
    EXPECT_TRUE(backupRunning);
    EXPECT_FALSE(QFile::exists(configFile() + QStringLiteral(".relogio.run")));
    EXPECT_FALSE(QFile::exists(configFile() + QStringLiteral(".relogio.bak")));
    // The database's clock is the Brasília machine's (read between two readings of it, for a minute
    // that turns meanwhile).
    const auto brasilia = [] {
        return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/Sao_Paulo")).toString("HH:mm");
    };
    const QString before = brasilia();
    const auto database = ask("select to_char(now(), 'HH24:MI')");
    const QString after = brasilia();
    ASSERT_TRUE(database) << "the server does not answer";
    EXPECT_TRUE(*database == before || *database == after)
        << database->toStdString() << " against " << before.toStdString();

    ASSERT_TRUE(QFile::exists(shot)) << "no picture of the window after the command";
    QFile::remove(QStringLiteral(RELOGIO_COMMAND_SHOT));
    QFile::copy(shot, QStringLiteral(RELOGIO_COMMAND_SHOT));
}

// A stop the server refuses is what the real one cannot be made to do: the forwarding service does it.
TEST_F(WineCommand, ADatabaseServiceThatRefusesToStopIsLeftAsItWas) {
    useLinuxServer(true);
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

struct KillCase {
    const char* name;
    /// The [Alinhamento] keys of the run.
    const char* settings;
    /// The line whose writing is the moment of the kill.
    QByteArray killedOn;
    /// The killed run's line may be left in force when its clocks agree: the run is then finished.
    bool mayFinish;
    friend void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }
};

class WineCommandKilled : public WineCommand, public ::testing::WithParamInterface<KillCase> {};

// The program ended from outside with its process tree, as the task manager does, once it has stopped
// the real server and written a trial line, the service's start under way: the next start of the
// program repairs the server, with the service manager's help alone.
TEST_P(WineCommandKilled, TheNextStartRepairsTheServer) {
    useWindowsServer();
    ASSERT_FALSE(HasFailure());
    QFile ini(path("Control/config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(QByteArray("[Alinhamento]\r\n") + GetParam().settings);
    ini.close();
    const QString journal = configFile() + QStringLiteral(".relogio.run");
    const QString computer = startProgram();
    ASSERT_FALSE(HasFailure());
    typeTheTimeAndClick(computer);
    ASSERT_FALSE(HasFailure());

    QStringList boxes;
    bool killed = false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!killed && window.state() != QProcess::NotRunning && elapsed.elapsed() < 240000) {
        const QByteArray now = readAll(configFile());
        if (now.contains("\r\n" + GetParam().killedOn + "\r\n") && QFile::exists(journal)) {
            const std::vector<pid_t> tree = processTree(static_cast<pid_t>(window.processId()));
            for (const pid_t pid : tree)
                ::kill(pid, SIGKILL);
            killed = true;
            std::cout << "killed " << tree.size() << " processes at " << elapsed.elapsed()
                      << " ms; the service " << serviceState(Database).toStdString() << '\n';
        } else if (const auto text = answerBox(computer, QString())) {
            boxes << *text;
        } else {
            QThread::msleep(20);
        }
    }
    ASSERT_TRUE(killed) << "the run never wrote its line; boxes: " << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes, QStringList{Warning}) << "the run warns of the restart, and says nothing more before it";
    window.waitForFinished(10000);
    ASSERT_TRUE(QFile::exists(journal)) << "the killed run left its journal";
    ASSERT_TRUE(QFile::exists(configFile() + QStringLiteral(".relogio.bak")));
    // What a restore renames back over the file.
    std::cout << "the run's copy: " << rightsOf(configFile() + QStringLiteral(".relogio.bak"))
              << "; the rewritten file: " << rightsOf(configFile()) << '\n';

    // The service's start, asked before the kill, goes on without the program; the user starts the
    // program again once it has settled.
    QString state;
    for (int i = 0; i < 240; ++i) {
        state = serviceState(Database);
        if (state == QLatin1String("RUNNING") || state == QLatin1String("STOPPED"))
            break;
        QThread::msleep(500);
    }
    std::cout << "the service after the kill: " << state.toStdString() << "; the file's line: "
              << QString::fromUtf8(readAll(configFile()))
                     .split(QStringLiteral("\r\n"))
                     .filter(QRegularExpression("^#?timezone = "))
                     .join(u'|')
                     .toStdString()
              << '\n';
    launchProgram();
    QString repaired;
    elapsed.restart();
    while (repaired.isEmpty() && window.state() != QProcess::NotRunning && elapsed.elapsed() < 240000) {
        if (const auto text = answerBox(computer, QString());
            text && text->contains(QStringLiteral("interrompido")))
            repaired = *text;
        else if (text)
            ADD_FAILURE() << "a box other than the repair's: " << text->toStdString();
        else
            QThread::msleep(250);
    }
    ASSERT_FALSE(repaired.isEmpty()) << "no box of the repair";
    EXPECT_TRUE(relogio::testing::bothClocksTick(wineEnv, computer, path("repaired.png"), 120));
    const QString kept =
        QStringLiteral(RELOGIO_REPAIRED_SHOTS "-%1.png").arg(QString::fromUtf8(GetParam().name));
    QFile::remove(kept);
    QFile::copy(path("repaired.png"), kept);

    const QByteArray agreeing = rewritten(original, "timezone = 'Etc/UTC'", "timezone = '03:00'");
    const QByteArray now = readAll(configFile());
    if (GetParam().mayFinish && now == agreeing) {
        EXPECT_TRUE(repaired.contains(QStringLiteral("concluído"))) << repaired.toStdString();
        EXPECT_EQ(ask("show timezone"), QStringLiteral("03:00"));
    } else {
        EXPECT_TRUE(now == original) << "the copy put back, byte for byte; the file's lines: "
                                     << timezoneLines(now) << "; the repair said: " << repaired.toStdString();
        EXPECT_EQ(ask("show timezone"), QStringLiteral("Etc/UTC"));
        std::cout << "postgresql.conf after the copy was put back: " << rightsOf(configFile()) << '\n';
    }
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_FALSE(QFile::exists(configFile() + QStringLiteral(".relogio.bak")));
    EXPECT_EQ(serviceState(Database), QStringLiteral("RUNNING"));
    EXPECT_EQ(serviceState(Backup), QStringLiteral("RUNNING"));
    EXPECT_EQ(window.state(), QProcess::Running) << "the program goes on after its repair";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WineCommandKilled,
    ::testing::Values(
        // The forecast's line, which agrees: the repair may find it in force and finish the run.
        KillCase{"AfterTheAgreeingLineWasWritten", "Recarregar=0\r\n", "timezone = '03:00'", true},
        // Without the forecast the first line tried, by a restart, is the commented one: the server's
        // built-in zone (GMT), which does not agree. The repair puts the copy back.
        KillCase{"AfterTheCommentedLineWasWritten", "Previsao=0\r\nRecarregar=0\r\n", "#timezone = unknown",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
