// The alignment against a real PostgreSQL 15 cluster of the test's own, on an emulated host whose
// database service runs pg_ctl under libfaketime, so that the database reads the emulated machine's
// clock as a real server reads its machine's. The cluster is laid out as on a server: the program in
// <root>/Control, the configuration in <root>/PostgreSQL/data/postgresql.conf.
#include "AlignmentJournal.h"
#include "AlignmentRepair.h"
#include "AlignmentWorker.h"
#include "Connection.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "LoopbackPort.h"
#include "Principal.h"
#include "ProgramEnd.h"
#include "QueryHelpers.h"
#include "RecordingDialogs.h"
#include "ServerConfigFile.h"
#include "TestCluster.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "TimeZoneCatalogue.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace relogio::app {
namespace {

namespace fs = std::filesystem;

// The server programs of the version the test runs on (initdb, pg_ctl, postgres); psql comes with 15.
const std::string PgBin = relogio::testing::TestCluster::serverPrograms().toStdString();
const std::string Psql = relogio::testing::TestCluster::psql().toStdString();
const std::string FakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

const QString Stopping = QStringLiteral("Parando banco de dados... Aguarde");
const QString NoPermission = QStringLiteral(
    "Você não tem permissão para acessar essa opção. Entre em contato com o administrador do seu servidor");
const QString StartFailed = QStringLiteral(
    "Não foi possível iniciar o serviço do banco de dados, tente iniciar manualmente... Aguarde");

using relogio::testing::freeLoopbackPort;

using relogio::testing::readBack;

struct Outcome {
    QStringList notices;
    TFusoHorario last = TFusoHorario::fhNenhum;
    bool buttonEnabled = false;
    bool timerActive = false;
    bool databaseLabelShown = false;
};

class Alignment : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* postgres = ::getpwnam("postgres");
        ASSERT_NE(postgres, nullptr) << "needs the postgres user of postgresql-15 (scripts/test installs it)";
        ASSERT_EQ(::geteuid(), 0u) << "needs root to run the cluster as postgres (scripts/test runs as root)";
        ASSERT_TRUE(fs::exists(FakeTime)) << "needs libfaketime (scripts/test installs it)";
        uid_ = postgres->pw_uid;
        gid_ = postgres->pw_gid;
        static int count = 0;
        root_ = fs::temp_directory_path() /
                ("relogio-alignment-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::remove_all(root_);
        fs::create_directories(root_ / "PostgreSQL");
        if (dataOnASmallDisk()) {
            ASSERT_EQ(shell("mount -t tmpfs -o size=96m relogio-test " + (root_ / "PostgreSQL").string()), 0)
                << "needs root to mount a tmpfs";
            mounted_ = true;
        }
        fs::create_directories(root_ / "Control");
        fs::create_directories(root_ / "host");
        ASSERT_EQ(::chown(root_.c_str(), uid_, gid_), 0);
        ASSERT_EQ(::chown((root_ / "PostgreSQL").c_str(), uid_, gid_), 0);
        port_ = freeLoopbackPort();
        ASSERT_EQ(shell("runuser -u postgres -- " + PgBin + "/initdb -D " + data().string() +
                        " -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >" +
                        (root_ / "initdb.log").string() + " 2>&1"),
                  0)
            << "initdb failed; see " << root_ / "initdb.log";

        // The setting the alignment finds first, at the top of the file; initdb's own line is put out of
        // the way, or it would win over ours as the later one.
        std::string conf = readBack(config());
        for (std::size_t at = 0; (at = conf.find("\ntimezone = ", at)) != std::string::npos; at += 2)
            conf.insert(at + 1, "#");
        original_ = "timezone = 'Etc/UTC'\n" + conf;
        { std::ofstream(config(), std::ios::binary | std::ios::trunc) << original_; }

        writeStartScript("");
        writeServices("pgsql-9.6", "");
        writeClock(180);
        std::ofstream(root_ / "backup.state") << "RUNNING\n";
        std::ofstream(root_ / "Control" / "config.ini")
            << "[Comunicacao]\r\nHost=127.0.0.1\r\nPorta=" << port_
            << "\r\nNomeBase=postgres\r\nEncoding=UTF8\r\n";
        programFile_ = root_ / "Control" / "relogio";
        startDatabase();
    }

    void TearDown() override {
        services::releaseDatabaseConnectionForTests();
        services::setHost(nullptr);
        host_.reset();
        if (fs::exists(data() / "postmaster.pid"))
            shell("runuser -u postgres -- " + PgBin + "/pg_ctl -D " + data().string() +
                  " -m fast -w stop >/dev/null 2>&1");
        if (mounted_)
            shell("umount " + (root_ / "PostgreSQL").string());
        fs::remove_all(root_);
    }

    /// The data folder on a tmpfs of its own, so that a test can leave it nearly full.
    virtual bool dataOnASmallDisk() const { return false; }

    /// How often the host's service log shows a request of that kind ("start", "stop") for the service.
    int requests(const std::string& service, const std::string& what) const {
        const std::string log = fs::exists(root_ / "host" / "services.log") ? readBack(root_ / "host" / "services.log") : "";
        const std::string needle = " " + service + " " + what + ": ";
        int count = 0;
        for (std::size_t at = 0; (at = log.find(needle, at)) != std::string::npos; at += needle.size())
            ++count;
        return count;
    }
    int databaseStops() const { return requests(service_.toStdString(), "stop"); }
    int databaseStarts() const { return requests(service_.toStdString(), "start"); }

    std::string postmasterPid() const {
        const std::string pid = readBack(data() / "postmaster.pid");
        return pid.substr(0, pid.find('\n'));
    }

    fs::path journal() const { return config().string() + ".relogio.run"; }
    fs::path backup() const { return config().string() + ".relogio.bak"; }

    QString serverTimezone() {
        auto query = services::openQuery(QStringLiteral("show timezone"));
        return query->fieldAsString(QStringLiteral("TimeZone"));
    }

    static int shell(const std::string& command) { return std::system(command.c_str()); }

    fs::path data() const { return root_ / "PostgreSQL" / "data"; }
    fs::path config() const { return data() / "postgresql.conf"; }

    // The database's start: pg_ctl under libfaketime, reading the emulated clock's offset from the file the
    // host keeps (a start from outside the host writes it from the offset it is given), so that the server
    // follows the machine's clock when the command sets it. `once` is an option given to the next start
    // only.
    void writeStartScript(const std::string& once) {
        const std::string clockFile = (root_ / "host" / "clock.faketime").string();
        std::ofstream(root_ / "start.sh")
            << "if [ -z \"$RELOGIO_CLOCK_FILE\" ]; then\n"
            << "  awk 'BEGIN { printf \"%+.3f\\n\", ENVIRON[\"RELOGIO_CLOCK_OFFSET_MS\"] / 1000 }' >'"
            << clockFile << "'\nfi\n"
            << "options=''\n"
            << "if [ -e '" << (root_ / "once").string() << "' ]; then options=$(cat '"
            << (root_ / "once").string() << "'); rm -f '" << (root_ / "once").string() << "'; fi\n"
            << "exec runuser -u postgres -- env LD_PRELOAD=" << FakeTime << " FAKETIME_TIMESTAMP_FILE='"
            << clockFile << "' FAKETIME_NO_CACHE=1 " << PgBin << "/pg_ctl -D " << data().string() << " -l "
            << (root_ / "server.log").string() << " -w -o \"-c listen_addresses=127.0.0.1 -p " << port_
            << " -k " << root_.string() << " $options\" start\n";
        if (!once.empty())
            std::ofstream(root_ / "once") << once;
    }

    /// The database service `name` and the backup service; `stop` replaces the database's stop command.
    void writeServices(const std::string& name, const std::string& denied, const std::string& stop = {}) {
        const std::string state = (root_ / "backup.state").string();
        std::ofstream ini(root_ / "host" / "services.ini", std::ios::trunc);
        ini << "[" << name << "]\n"
            << "start=sh " << (root_ / "start.sh").string() << "\n"
            << "stop=" << (stop.empty() ? pgCtl() + " -m fast -w stop" : stop) << "\n"
            << "state=" << pgCtl() << " status\n";
        if (!denied.empty())
            ini << "denied=" << denied << "\n";
        ini << "\n[SrvBackupKelo]\n"
            << "start=echo RUNNING > " << state << "\n"
            << "stop=echo STOPPED > " << state << "\n"
            << "state=cat " << state << "\n";
        service_ = QString::fromStdString(name);
    }

    std::string pgCtl() const { return "runuser -u postgres -- " + PgBin + "/pg_ctl -D " + data().string(); }

    // The machine in a zone of the given bias, its clock two hours ahead of the real one.
    void writeClock(int bias) {
        std::ofstream(root_ / "host" / "clock.ini", std::ios::trunc)
            << "[TimeZone]\nBias=" << bias << "\nStandardBias=0\nDaylightBias=0\n"
            << "[Clock]\nOffsetMilliseconds=7200000\n";
    }

    void startDatabase() {
        ASSERT_EQ(
            shell("RELOGIO_CLOCK_OFFSET_MS=7200000 sh " + (root_ / "start.sh").string() + " >/dev/null"), 0)
            << "the cluster did not start; see " << root_ / "server.log";
    }

    bool databaseAnswers() const {
        const std::string conninfo = "host=127.0.0.1 port=" + std::to_string(port_) +
                                     " dbname=postgres user=postgres connect_timeout=5";
        return PQping(conninfo.c_str()) == PQPING_OK;
    }

    std::string backupState() const { return readBack(root_ / "backup.state"); }

    QString firstTimezoneLine() const {
        return ServerConfigText(QByteArray::fromStdString(readBack(config()))).timezoneLine();
    }

    /// Connects the program's connection through config.ini beside the program, as the window does.
    void connectProgram(const QString& role = QStringLiteral("postgres")) {
        makeHost();
        services::setHost(host_.get());
        services::connectDatabase(QString(), QStringLiteral("control"), QStringLiteral("127.0.0.1"), 5432, role,
                                  QString(), false);
    }

    /// The emulated host of the installation.
    void makeHost() {
        // The service routines' polls sleep a fifth of their time: a start or stop still passes through
        // its pending state and is polled as on Windows, without the runs taking minutes.
        class FifthSleeper : public platform::Sleeper {
        public:
            void sleep(std::uint32_t milliseconds) override {
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / 5));
            }
        };
        base_ = std::make_unique<platform::Host>(
            testing::emulatedHostWithProgramFile(root_ / "host", programFile_));
        auto part = [](auto& p) {
            return std::shared_ptr<std::remove_reference_t<decltype(p)>>(std::shared_ptr<void>(), &p);
        };
        platform::Host& b = *base_;
        host_ = std::make_unique<platform::Host>(platform::Host::Parts{
            part(b.registry()), part(b.clock()), part(b.services()), part(b.processes()),
            part(b.privileges()), part(b.errors()), part(b.environment()), part(b.paths()),
            std::make_shared<FifthSleeper>(), part(b.files())});
    }

    /// One worker run with real widgets, the pause between candidates left out.
    Outcome align() {
        if (!host_)
            connectProgram();
        QWidget window;
        auto* button = new QPushButton(&window);
        auto* timer = new QTimer(&window);
        auto* machine = new QLabel(&window);
        auto* database = new QLabel(&window);
        timer->setInterval(1000);
        timer->start();
        dialogs_.timer = timer;
        TFusoHorario fuso = TFusoHorario::fhNenhum;
        AlignmentTarget target{host_.get(), &window,   button,   timer, machine,
                               database,    QString(), service_, &fuso, [](std::uint32_t) {}};
        target.previsao = previsao_;
        target.reload = reload_;
        AlignmentWorker worker(target);
        Outcome outcome;
        QObject::connect(&worker, &AlignmentWorker::notice,
                         [&](const QString& text) { outcome.notices << text; });
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
        worker.start();
        loop.exec();
        EXPECT_TRUE(worker.wait(1000)) << "the worker ends";
        outcome.last = fuso;
        outcome.buttonEnabled = button->isEnabled();
        outcome.timerActive = timer->isActive();
        outcome.databaseLabelShown = !database->isHidden();
        dialogs_.timer = nullptr;
        return outcome;
    }

    /// The start-up repair, as the window runs it: the program's connection opened when it asks.
    void repair() {
        if (!host_)
            makeHost();
        services::setHost(host_.get());
        repairInterruptedRun(*host_, [] {
            try {
                services::connectDatabase(QString(), QStringLiteral("control"), QStringLiteral("127.0.0.1"),
                                          5432, QStringLiteral("postgres"), QString(), false);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
    }

    /// A journal as a run of this program on this computer leaves it, with the copy of the original.
    void leaveJournal(std::uint32_t process = 4194305, std::uint64_t started = 0,
                      const QString& service = QStringLiteral("pgsql-9.6"),
                      const QString& computer = QString()) {
        AlignmentJournal left{
            service, computer, QStringLiteral("timezone = 'Etc/UTC'"), QStringLiteral("2026-12-17T05:00:00Z"),
            process, started};
        std::ofstream(journal(), std::ios::binary) << left.text().toStdString();
        fs::copy_file(config(), backup(), fs::copy_options::overwrite_existing);
        // As the run's copy, the server's account's.
        ASSERT_EQ(::chown(backup().c_str(), uid_, gid_), 0);
    }

    /// The file as the run writes a candidate's line, and the server made to read it.
    void writeTrialLine(const std::string& line) {
        std::string bytes;
        const std::string trial = line + original_.substr(original_.find('\n'));
        for (char c : trial)
            bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        { std::ofstream(config(), std::ios::binary | std::ios::trunc) << bytes; }
        ASSERT_EQ(shell(pgCtl() + " reload >/dev/null"), 0);
        QThread::msleep(500);
    }

    void expectLeftRunningOnTheOriginal(
        const Outcome& outcome,
        const QString& restoredOrUntouched = QStringLiteral("A configuração original foi restaurada.")) {
        EXPECT_TRUE(databaseAnswers()) << "the database runs";
        EXPECT_EQ(readBack(config()), original_) << "the file holds its original line";
        EXPECT_EQ(backupState(), "RUNNING\n") << "the backup service runs";
        EXPECT_TRUE(outcome.buttonEnabled);
        EXPECT_TRUE(outcome.timerActive);
        EXPECT_TRUE(outcome.databaseLabelShown);
        ASSERT_FALSE(outcome.notices.isEmpty());
        EXPECT_TRUE(outcome.notices.last().contains(restoredOrUntouched))
            << outcome.notices.last().toStdString();
        ASSERT_FALSE(dialogs_.tickRunning.empty());
        EXPECT_FALSE(dialogs_.tickRunning.back())
            << "the outcome stays in lbHorarioMicro while its box shows";
        EXPECT_NO_THROW(services::databaseNow()) << "the program is connected again";
    }

    fs::path root_;
    fs::path programFile_;
    bool mounted_ = false;
    bool previsao_ = true; ///< the server asked first; off, the candidates tried one restart after another
    bool reload_ = true;   ///< the forecast's line put in force by a reload; off, by one restart
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_ = 0;
    std::string original_;
    QString service_;
    std::unique_ptr<platform::Host> base_;
    std::unique_ptr<platform::Host> host_;
    /// Records the boxes, and whether the clock tick ran while each showed.
    struct Dialogs : testing::RecordingDialogs {
        void showMessage(const QString& caption, const QString& text, MessageIcon icon) override {
            tickRunning.push_back(timer && timer->isActive());
            RecordingDialogs::showMessage(caption, text, icon);
        }
        QTimer* timer = nullptr;
        std::vector<bool> tickRunning;
    } dialogs_;
};

TEST_F(Alignment, WithoutPrevisaoTriesTheCandidatesInOrderAndEndsOnTheLineThatMakesTheClocksAgree) {
    previsao_ = false;
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'"));
    // "#timezone = unknown", then "-03:00" … "03:00": "timezone = unknown" is skipped for 9.6.
    EXPECT_EQ(outcome.notices.count(Stopping), 8);
    EXPECT_FALSE(outcome.notices.contains(StartFailed));
    EXPECT_EQ(backupState(), "RUNNING\n") << "the backup service is started again";
    EXPECT_TRUE(outcome.buttonEnabled);
    EXPECT_TRUE(clocksAgree(*host_)) << "the database reads the machine's clock in the machine's zone";
    EXPECT_EQ(databaseStops(), 8);
    EXPECT_FALSE(fs::exists(backup())) << "nothing is left to put back";
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(Alignment, OnPgsql90AnUnstartableUnknownZoneCostsOneMoreStartAndEndsOnTheOriginal) {
    writeServices("pgsql-9.0", "");
    const Outcome outcome = align();
    // The server cannot say what "unknown" would give: it is tried for real and fails to start. A server
    // that is down cannot be asked again: the trials end, and one more start puts the original back,
    // instead of a restart for every later line.
    EXPECT_EQ(outcome.notices.count(StartFailed), 1);
    EXPECT_EQ(outcome.notices.count(Stopping), 1);
    EXPECT_EQ(databaseStarts(), 2);
    EXPECT_EQ(outcome.last, TFusoHorario::fhUnknown);
    expectLeftRunningOnTheOriginal(outcome);
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("não iniciou 1 vez")))
        << outcome.notices.last().toStdString();
}

TEST_F(Alignment, AServiceThatCannotBeStoppedIsNeverRewritten) {
    previsao_ = false;
    writeServices("pgsql-9.6", "stop");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(NoPermission), 40);
    EXPECT_FALSE(fs::exists(backup()));
    expectLeftRunningOnTheOriginal(outcome, QStringLiteral("Nenhum fuso horário foi testado e nada foi alterado."));
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("recusou 40 paradas")))
        << outcome.notices.last().toStdString();
    EXPECT_FALSE(outcome.notices.last().contains(QStringLiteral("restaurada")));
}

TEST_F(Alignment, AStartThatFailsIsReportedAndTheRunGoesOn) {
    previsao_ = false;
    writeStartScript("-c no_such_setting=1");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(StartFailed), 1);
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_TRUE(databaseAnswers());
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(outcome.buttonEnabled);
}

TEST_F(Alignment, ARefusedReconnectPutsTheOriginalLineBack) {
    reload_ = false;
    writeStartScript("-c listen_addresses=''"); // the first start listens on no address
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(Stopping), 1);
    expectLeftRunningOnTheOriginal(outcome);
}

TEST_F(Alignment, WithoutPrevisaoWhenNoCandidateAgreesTheServerRunsOnItsOriginalSetting) {
    previsao_ = false;
    writeClock(150); // UTC-02:30: no candidate has it
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, static_cast<TFusoHorario>(41)) << "one past the last candidate";
    expectLeftRunningOnTheOriginal(outcome);
    EXPECT_EQ(serverTimezone(), QStringLiteral("Etc/UTC")) << "the server was restarted on the original line";
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("40 fusos horários comparados")))
        << outcome.notices.last().toStdString();
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(Alignment, AStopRefusedWhileRestoringIsSaidAndTheFileStillGetsItsLine) {
    previsao_ = false;
    writeClock(150); // no candidate agrees, so the run ends by restoring
    // The database stops once; every later stop is refused, so the first candidate stays in force.
    const std::string once = (root_ / "stopped-once").string();
    writeServices("pgsql-9.6", "",
                  "sh -c 'test -e " + once + " && exit 1; touch " + once + "; exec " + pgCtl() +
                      " -m fast -w stop'");
    const Outcome outcome = align();
    EXPECT_TRUE(databaseAnswers());
    EXPECT_EQ(readBack(config()), original_) << "the original line waits for the next start";
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(outcome.buttonEnabled);
    ASSERT_FALSE(outcome.notices.isEmpty());
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("não pôde ser restaurada por completo")))
        << outcome.notices.last().toStdString();
    EXPECT_FALSE(outcome.notices.last().contains(QStringLiteral("A configuração original foi restaurada")));
}

struct OverrideCase {
    const char* name;
    const char* sql;
    const char* named; ///< how the notice names where the zone comes from
    friend void PrintTo(const OverrideCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentOverride : public Alignment, public ::testing::WithParamInterface<OverrideCase> {};

// A zone set elsewhere wins over postgresql.conf: rewriting the file could not move the database clock.
TEST_P(AlignmentOverride, StopsBeforeTheServiceIsTouched) {
    ASSERT_EQ(shell(Psql + " -h 127.0.0.1 -p " + std::to_string(port_) +
                    " -U postgres -d postgres -qAt -c \"" + GetParam().sql +
                    "\" -c \"select pg_reload_conf()\" >/dev/null"),
              0);
    const std::string stamp = readBack(data() / "postmaster.pid");
    const Outcome outcome = align();
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_TRUE(outcome.notices.first().contains(QString::fromUtf8(GetParam().named)))
        << outcome.notices.first().toStdString();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("RESET timezone")));
    EXPECT_FALSE(dialogs_.tickRunning.at(0)) << "the notice stays in lbHorarioMicro while its box shows";
    EXPECT_TRUE(outcome.timerActive);
    EXPECT_EQ(readBack(data() / "postmaster.pid"), stamp) << "the server was never stopped";
    EXPECT_EQ(readBack(config()), original_);
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(outcome.buttonEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Places, AlignmentOverride,
    ::testing::Values(
        OverrideCase{"Database", "alter database postgres set timezone = 'UTC'", "ALTER DATABASE"},
        OverrideCase{"Role", "alter role postgres set timezone = 'UTC'", "ALTER ROLE"},
        OverrideCase{"AlterSystem", "alter system set timezone = 'UTC'", "postgresql.auto.conf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Alignment, TheWholeCommandOnTheServerEndsTheProgramAfterSuccess) {
    makeHost();
    services::setHost(host_.get());
    std::optional<int> ended;
    setProcessEnd([&](int code) { ended = code; });
    TFPrincipal window(*host_);
    window.adjustment().setAlignmentPause([](std::uint32_t) {});
    ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages[0].text.toStdString();
    ASSERT_TRUE(window.servidor());
    for (int i = 0; i < window.cbFusoHorario->count(); ++i)
        if (infoTimeZone(*window.cbFusoHorario, i)->StandardName() == "E. South America Standard Time")
            window.cbFusoHorario->setCurrentIndex(i);
    // Five hours past the database's clock, so that the clocks do not agree before the trial.
    const TDateTime proposed = window.edHora->AsTime();
    window.edHora->setAsTime(std::fmod(proposed + 5.0 / 24, 1.0));

    window.btAjustaHorarioClick();
    window.btAjustaHorarioClick(); // before the worker has disabled the button: no second run
    QEventLoop loop;
    QTimer poll;
    bool closedDuringTheRun = false;
    bool triedToClose = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ended || !window.adjustment().alignment())
            loop.quit();
        else if (!triedToClose) {
            triedToClose = true;
            closedDuringTheRun = window.close();
        }
    });
    poll.start(50);
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    loop.exec();
    setProcessEnd(nullptr);

    ASSERT_EQ(dialogs_.messages.size(), 3u) << dialogs_.messages.back().text.toStdString();
    // The run only reloads the configuration: it warns of that, not of closed connections. The run shows
    // its warning on its own, so the refused close may come before it or after it.
    const QString warning = QStringLiteral("AO EXECUTAR ESTE COMANDO, O FUSO HORÁRIO DO BANCO DE DADOS SERÁ "
                                           "ALTERADO SEM ENCERRAR AS SUAS CONEXÕES.");
    const int warned = dialogs_.messages[0].text == warning ? 0 : 1;
    EXPECT_EQ(dialogs_.messages[warned].text, warning);
    EXPECT_TRUE(dialogs_.messages[1 - warned].text.contains(QStringLiteral("em andamento")))
        << "a refused close says why: " << dialogs_.messages[1 - warned].text.toStdString();
    EXPECT_EQ(dialogs_.messages[2].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs_.messages[2].text, QStringLiteral("Operação executada com sucesso."));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(triedToClose);
    EXPECT_FALSE(closedDuringTheRun) << "the window stays while the run is in hand";
    EXPECT_EQ(databaseStops(), 0) << "the server was asked first, then its configuration reloaded";
    EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'"));
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(window.btAjustaHorario->isEnabled());
}

struct MachineCase {
    const char* name;
    int bias; ///< minutes west of UTC, as Windows counts
    const char* line;
    TFusoHorario fuso;
    /// The program's role, when not the superuser: a role that is not told the server's config_file nor
    /// its pg_file_settings, so that the checks go on as when nothing is known, and that may not reload
    /// the server's configuration, so that the run restarts it instead, saying why.
    const char* ordinaryRole = nullptr;
    bool reload = true; ///< [Alinhamento] Recarregar
    int restarts = 0;   ///< of the database: none where a reload does it
    friend void PrintTo(const MachineCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentOnAMachine : public Alignment, public ::testing::WithParamInterface<MachineCase> {};

// The server says which line gives the machine's offset: the line is written and the configuration
// reloaded, no connection closed; without the reload, or where it is refused, the database is stopped and
// started once.
TEST_P(AlignmentOnAMachine, EndsOnTheAgreeingLine) {
    writeClock(GetParam().bias);
    reload_ = GetParam().reload;
    // A client of the business application, connected before the run and idle through it.
    const std::string clientInfo =
        "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=postgres connect_timeout=5";
    PGconn* client = PQconnectdb(clientInfo.c_str());
    ASSERT_EQ(PQstatus(client), CONNECTION_OK) << PQerrorMessage(client);
    const std::string pid = postmasterPid();
    if (const char* role = GetParam().ordinaryRole) {
        const std::string conninfo = "host=127.0.0.1 port=" + std::to_string(port_) +
                                     " dbname=postgres user=postgres connect_timeout=5";
        PGconn* superuser = PQconnectdb(conninfo.c_str());
        PGresult* created = PQexec(superuser, ("create role " + std::string(role) + " login").c_str());
        const bool ok = PQresultStatus(created) == PGRES_COMMAND_OK;
        const std::string error = PQerrorMessage(superuser);
        PQclear(created);
        PQfinish(superuser);
        ASSERT_TRUE(ok) << error;
        connectProgram(QString::fromUtf8(role));
        ASSERT_ANY_THROW(services::openQuery(QStringLiteral("select current_setting('config_file') as f")))
            << "the server tells this role its file";
    }
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, GetParam().fuso);
    EXPECT_EQ(firstTimezoneLine(), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(databaseStops(), GetParam().restarts);
    EXPECT_EQ(databaseStarts(), GetParam().restarts);
    EXPECT_EQ(requests("SrvBackupKelo", "stop"), GetParam().restarts);
    EXPECT_TRUE(clocksAgree(*host_));
    EXPECT_EQ(backupState(), "RUNNING\n");
    // The client's session: kept and on the new zone at its next statement where nothing restarted.
    PGresult* zone = PQexec(client, "show timezone");
    const bool answered = PQresultStatus(zone) == PGRES_TUPLES_OK;
    const std::string shown = answered ? PQgetvalue(zone, 0, 0) : PQerrorMessage(client);
    PQclear(zone);
    PQfinish(client);
    const std::string line = GetParam().line;
    if (GetParam().restarts == 0) {
        EXPECT_EQ(postmasterPid(), pid) << "the server was not restarted";
        EXPECT_TRUE(answered) << "the client's connection was kept: " << shown;
        EXPECT_EQ(shown, line.substr(line.find('\'') + 1, 5));
        EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages[0].text.toStdString();
    } else {
        EXPECT_NE(postmasterPid(), pid);
        EXPECT_FALSE(answered) << "a restart closes every connection";
    }
    if (GetParam().ordinaryRole) {
        ASSERT_EQ(dialogs_.messages.size(), 1u) << "the restart is said, with why, before it happens";
        EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("recusou recarregar")))
            << dialogs_.messages[0].text.toStdString();
    }
    EXPECT_TRUE(outcome.buttonEnabled);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(backup()));
    std::string expected = original_;
    expected.replace(0, std::string("timezone = 'Etc/UTC'").size(), GetParam().line);
    std::string crlf;
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(readBack(config()), crlf) << "every other line as it was, each ended by CR LF";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, AlignmentOnAMachine,
    ::testing::Values(MachineCase{"Brasilia", 180, "timezone = '03:00'", TFusoHorario::fh03},
                      MachineCase{"Manaus", 240, "timezone = '04:00'", TFusoHorario::fh04},
                      MachineCase{"Acre", 300, "timezone = '05:00'", TFusoHorario::fh05},
                      MachineCase{"BrasiliaWithoutReload", 180, "timezone = '03:00'", TFusoHorario::fh03,
                                  nullptr, false, 1},
                      MachineCase{"BrasiliaOnAServerThatDoesNotSayItsFile", 180, "timezone = '03:00'",
                                  TFusoHorario::fh03, "relogio_leitor", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Alignment, WhenNoLineOfTheListFitsTheServerIsNotTouched) {
    writeClock(-345); // Nepal, UTC+05:45: the list's '05:45' is UTC-05:45 to PostgreSQL
    const std::string pid = postmasterPid();
    const Outcome outcome = align();
    EXPECT_EQ(databaseStops(), 0);
    EXPECT_EQ(postmasterPid(), pid);
    EXPECT_EQ(readBack(config()), original_) << "byte for byte";
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(backup()));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("timezone = '-05:45'")))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("não foi alterado")));
    EXPECT_TRUE(outcome.buttonEnabled);
    EXPECT_TRUE(outcome.timerActive);
    EXPECT_EQ(backupState(), "RUNNING\n");
}

enum class Before {
    MissingFile,
    Directory,
    Utf8Bom,
    Utf16,
    CrOnly,
    NoTimezoneLine,
    LaterLineInForce,
    NotTheServers,
    IncludedBelow
};

struct CheckCase {
    const char* name;
    Before before;
    const char* says;
    const char* alsoSays = "";
    friend void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentCheck : public Alignment, public ::testing::WithParamInterface<CheckCase> {
protected:
    /// Lays out what the case is about; gives the file the program would read.
    fs::path prepare(Before before) {
        const auto elsewhere = [&] {
            fs::create_directories(root_ / "Elsewhere" / "Control");
            fs::create_directories(root_ / "Elsewhere" / "PostgreSQL" / "data");
            fs::copy_file(root_ / "Control" / "config.ini", root_ / "Elsewhere" / "Control" / "config.ini");
            programFile_ = root_ / "Elsewhere" / "Control" / "relogio";
            return root_ / "Elsewhere" / "PostgreSQL" / "data" / "postgresql.conf";
        };
        const auto rewrite = [&](const std::string& bytes) {
            std::ofstream(config(), std::ios::binary | std::ios::trunc) << bytes;
            return config();
        };
        switch (before) {
        case Before::MissingFile: return elsewhere();
        case Before::Directory: {
            const fs::path file = elsewhere();
            fs::create_directories(file);
            return file;
        }
        case Before::Utf8Bom: return rewrite("\xEF\xBB\xBF" + original_);
        case Before::Utf16: {
            std::string wide = "\xFF\xFE";
            for (char c : original_)
                wide += std::string{c, '\0'};
            return rewrite(wide);
        }
        case Before::CrOnly: {
            std::string cr = original_;
            std::replace(cr.begin(), cr.end(), '\n', '\r');
            return rewrite(cr);
        }
        case Before::NoTimezoneLine: {
            std::string none = original_;
            for (std::size_t at = 0; (at = none.find("timezone = ", at)) != std::string::npos;)
                none.replace(at, 11, "timezone=");
            return rewrite(none);
        }
        case Before::LaterLineInForce: return rewrite(original_ + "timezone = 'America/Manaus'\n");
        case Before::NotTheServers: {
            const fs::path copy = elsewhere();
            fs::copy_file(config(), copy);
            return copy;
        }
        case Before::IncludedBelow:
            // The file read after the line the run would write sets the zone: it would win over it.
            std::ofstream(data() / "zone.conf") << "\n\ntimezone = 'America/Manaus'\n";
            return rewrite("#" + original_.substr(0, original_.find('\n') + 1) + "include 'zone.conf'\n" +
                           original_.substr(original_.find('\n') + 1));
        }
        return config();
    }
};

// Whatever would make the trial fail or harm the server is found while the server still runs untouched.
TEST_P(AlignmentCheck, RefusesBeforeTheFirstStopAndTouchesNothing) {
    const fs::path file = prepare(GetParam().before);
    const std::string pid = postmasterPid();
    const std::string serverFile = readBack(config());
    const bool fileExists = fs::is_regular_file(file);
    const std::string bytes = fileExists ? readBack(file) : "";
    const Outcome outcome = align();
    EXPECT_EQ(databaseStops(), 0);
    EXPECT_EQ(postmasterPid(), pid) << "the server was never stopped";
    EXPECT_EQ(readBack(config()), serverFile);
    if (fileExists) {
        EXPECT_EQ(readBack(file), bytes) << "byte for byte";
    }
    EXPECT_FALSE(fs::exists(file.string() + ".relogio.run"));
    EXPECT_FALSE(fs::exists(file.string() + ".relogio.bak"));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QString::fromUtf8(GetParam().says)))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QString::fromUtf8(GetParam().alsoSays)))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("nada foi alterado")));
    EXPECT_TRUE(outcome.buttonEnabled);
    EXPECT_TRUE(outcome.timerActive);
    EXPECT_EQ(backupState(), "RUNNING\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, AlignmentCheck,
    ::testing::Values(CheckCase{"MissingFile", Before::MissingFile, "não pôde ser lido"},
                      CheckCase{"Directory", Before::Directory, "não pôde ser lido"},
                      CheckCase{"Utf8Bom", Before::Utf8Bom, "BOM"},
                      CheckCase{"Utf16", Before::Utf16, "UTF-16"}, CheckCase{"CrOnly", Before::CrOnly, "CR"},
                      CheckCase{"NoTimezoneLine", Before::NoTimezoneLine, "não tem uma linha"},
                      CheckCase{"LaterLineInForce", Before::LaterLineInForce, "prevalece"},
                      CheckCase{"NotTheServers", Before::NotTheServers, "o servidor lê"},
                      CheckCase{"IncludedBelow", Before::IncludedBelow, "a linha 3 do arquivo",
                                "zone.conf\" define timezone e prevalece"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Sound { SettingWaitingForARestart, DataBehindALink, IncludedAbove };

struct SoundCase {
    const char* name;
    Sound sound;
    friend void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentOnASoundServer : public Alignment, public ::testing::WithParamInterface<SoundCase> {};

// Servers the checks once refused, each sound: the run ends on the agreeing line, by a reload.
TEST_P(AlignmentOnASoundServer, EndsOnTheAgreeingLine) {
    std::string expected = original_;
    expected.replace(0, expected.find('\n'), "timezone = '03:00'");
    switch (GetParam().sound) {
    case Sound::SettingWaitingForARestart:
        // Edited, and read by the server as a value it takes only when it starts.
        original_ += "shared_buffers = 64MB\n";
        expected += "shared_buffers = 64MB\n";
        break;
    case Sound::DataBehindALink:
        // The program reaches the data folder through a link; the server names the folder itself.
        fs::create_directories(root_ / "Linked" / "Control");
        fs::create_directory_symlink(root_ / "PostgreSQL", root_ / "Linked" / "PostgreSQL");
        fs::copy_file(root_ / "Control" / "config.ini", root_ / "Linked" / "Control" / "config.ini");
        programFile_ = root_ / "Linked" / "Control" / "relogio";
        break;
    case Sound::IncludedAbove:
        // A file included above the commented line sets the zone; the line, once written, is read later.
        std::ofstream(data() / "zone.conf") << "timezone = 'America/Manaus'\n";
        original_ = "include 'zone.conf'\n#" + original_;
        expected = "include 'zone.conf'\n" + expected;
        break;
    }
    { std::ofstream(config(), std::ios::binary | std::ios::trunc) << original_; }
    const std::string pid = postmasterPid();
    const Outcome outcome = align();
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages[0].text.toStdString();
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_EQ(postmasterPid(), pid) << "a reload, no restart";
    EXPECT_EQ(databaseStops(), 0);
    EXPECT_TRUE(clocksAgree(*host_));
    EXPECT_EQ(serverTimezone(), QStringLiteral("03:00"));
    std::string crlf;
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(readBack(config()), crlf) << "every other line as it was";
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(backup()));
}

INSTANTIATE_TEST_SUITE_P(Servers, AlignmentOnASoundServer,
                         ::testing::Values(SoundCase{"SettingWaitingForARestart",
                                                     Sound::SettingWaitingForARestart},
                                           SoundCase{"DataBehindALink", Sound::DataBehindALink},
                                           SoundCase{"IncludedAbove", Sound::IncludedAbove}),
                         [](const auto& info) { return std::string(info.param.name); });

class AlignmentOnAFullDisk : public Alignment {
protected:
    bool dataOnASmallDisk() const override { return true; }
};

TEST_F(AlignmentOnAFullDisk, RefusesBeforeTheFirstStopWhenTheCopiesWouldNotFit) {
    // The server's first session writes its caches: connected first, then all but 40 KB of the data
    // folder's disk taken.
    connectProgram();
    const auto space = fs::space(data());
    ASSERT_EQ(shell("fallocate -l " + std::to_string(space.available - 40 * 1024) + " " +
                    (root_ / "PostgreSQL" / "filler").string()),
              0);
    const std::string pid = postmasterPid();
    const Outcome outcome = align();
    EXPECT_EQ(databaseStops(), 0);
    EXPECT_EQ(postmasterPid(), pid);
    EXPECT_EQ(readBack(config()), original_);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("KB livres")))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(outcome.buttonEnabled);
}

enum class Moment { DatabaseStopped, LineWritten, Started, WrittenBeforeTheReload };

struct KillCase {
    const char* name;
    Moment moment;
    /// The run may already have made the clocks agree (the server started on the line, when the start
    /// outlives the run): then finished, not undone.
    bool agreed = false;
    friend void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentKilled : public Alignment, public ::testing::WithParamInterface<KillCase> {};

// A run ended from outside at a moment when the server is down or on a trial line is put back by the
// next start of the program.
TEST_P(AlignmentKilled, TheNextStartPutsTheServerBack) {
    // The moment is held for a few seconds by a slow service command, which goes on after the kill as
    // a service's own work does, and leaves a mark when it has ended.
    const std::string done = (root_ / "command-ended").string();
    const std::string state = (root_ / "backup.state").string();
    std::ofstream ini(root_ / "host" / "services.ini", std::ios::trunc);
    const std::string slow = "sleep 4; touch " + done;
    ini << "[pgsql-9.6]\n"
        << "start=sh -c '" << (GetParam().moment == Moment::LineWritten ? "sleep 4; " : "") << "sh "
        << (root_ / "start.sh").string() << (GetParam().moment == Moment::LineWritten ? "; touch " + done : "")
        << "'\n"
        << "stop=sh -c '" << pgCtl() << " -m fast -w stop"
        << (GetParam().moment == Moment::DatabaseStopped ? "; " + slow : "") << "'\n"
        << "state=" << pgCtl() << " status\n"
        << "\n[SrvBackupKelo]\n"
        << "start=sh -c '" << (GetParam().moment == Moment::Started ? slow + "; " : "") << "echo RUNNING > "
        << state << "'\n"
        << "stop=echo STOPPED > " << state << "\n"
        << "state=cat " << state << "\n";
    ini.close();
    const bool reloads = GetParam().moment == Moment::WrittenBeforeTheReload;
    if (!reloads) // the moments of a restart
        std::ofstream(root_ / "Control" / "config.ini", std::ios::app) << "[Alinhamento]\r\nRecarregar=0\r\n";
    const std::string pid = postmasterPid();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RELOGIO_HOLD_BEFORE_RELOAD_MS"), QStringLiteral("60000"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(RELOGIO_ALIGNMENT_CHILD),
                {QString::fromStdString((root_ / "host").string()), QString::fromStdString(programFile_.string())});
    ASSERT_TRUE(child.waitForStarted());
    const auto reached = [&] {
        switch (GetParam().moment) {
        case Moment::DatabaseStopped: return databaseStops() == 1 && !databaseAnswers();
        case Moment::LineWritten:
        case Moment::WrittenBeforeTheReload:
            return firstTimezoneLine() == QStringLiteral("timezone = '03:00'");
        case Moment::Started: return requests("SrvBackupKelo", "start") >= 1;
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!reached() && waited.elapsed() < 120'000 && child.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(reached()) << "the run did not reach the moment";
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    child.waitForFinished();
    ASSERT_TRUE(fs::exists(journal())) << "the killed run left its journal";
    // The command may also have ended with the run's process.
    QElapsedTimer after;
    after.start();
    while (!reloads && !fs::exists(done) && after.elapsed() < 20'000)
        QThread::msleep(50);
    // The server was started on the agreeing line when the start outlived the run: then the run is to be
    // finished, else undone.
    const bool finished = GetParam().agreed && databaseAnswers();

    makeHost();
    services::setHost(host_.get());
    repair();
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("foi interrompido")))
        << dialogs_.messages[0].text.toStdString();
    EXPECT_TRUE(databaseAnswers());
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_EQ(backupState(), "RUNNING\n");
    connectProgram();
    if (finished) {
        EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'")) << "the agreeing line is kept";
        EXPECT_EQ(serverTimezone(), QStringLiteral("03:00"));
        EXPECT_TRUE(clocksAgree(*host_));
        EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("o ajuste foi concluído")))
            << dialogs_.messages[0].text.toStdString();
        return;
    }
    EXPECT_EQ(readBack(config()), original_) << "the original file, byte for byte";
    EXPECT_EQ(serverTimezone(), QStringLiteral("Etc/UTC")) << "the server runs on its original line";
    if (reloads) {
        // Killed before the reload: the file put back is read again by a reload, never a restart.
        EXPECT_EQ(databaseStops() + databaseStarts(), 0);
        EXPECT_EQ(postmasterPid(), pid);
        EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("restaurada e recarregada")))
            << dialogs_.messages[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, AlignmentKilled,
                         ::testing::Values(KillCase{"AfterTheDatabaseStopped", Moment::DatabaseStopped},
                                           KillCase{"AfterTheLineWasWritten", Moment::LineWritten, true},
                                           KillCase{"AfterTheStart", Moment::Started, true},
                                           KillCase{"AfterTheWriteBeforeTheReload",
                                                    Moment::WrittenBeforeTheReload}),
                         [](const auto& info) { return std::string(info.param.name); });

// The forecast's line started, but the server behaved otherwise (here its start set another zone over the
// file's): asked again, it names no other line that may agree, and the original is put back with one
// more restart instead of one for every later line.
TEST_F(Alignment, AForecastLineThatDoesNotAgreeCostsOneMoreRestart) {
    reload_ = false;
    writeStartScript("-c timezone=UTC");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_EQ(databaseStops(), 2);
    EXPECT_EQ(databaseStarts(), 2);
    expectLeftRunningOnTheOriginal(outcome);
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("perguntado de novo")))
        << outcome.notices.last().toStdString();
}

TEST_F(Alignment, StartsThatAlwaysFailSayTheDatabaseIsStopped) {
    reload_ = false;
    const std::string state = (root_ / "backup.state").string();
    std::ofstream(root_ / "host" / "services.ini", std::ios::trunc)
        << "[pgsql-9.6]\nstart=false\nstop=" << pgCtl() << " -m fast -w stop\nstate=" << pgCtl() << " status\n"
        << "\n[SrvBackupKelo]\nstart=echo RUNNING > " << state << "\nstop=echo STOPPED > " << state
        << "\nstate=cat " << state << "\n";
    const Outcome outcome = align();
    EXPECT_FALSE(databaseAnswers());
    ASSERT_FALSE(outcome.notices.isEmpty());
    const std::string last = outcome.notices.last().toStdString();
    // The forecast's line did not start: no later line is tried, the original's start fails too.
    EXPECT_NE(last.find("não iniciou 1 vez"), std::string::npos) << last;
    EXPECT_EQ(databaseStarts(), 2);
    EXPECT_NE(last.find("\"pgsql-9.6\" está parado"), std::string::npos) << last;
    EXPECT_EQ(readBack(config()), original_) << "the original file is back for the next start";
    EXPECT_TRUE(fs::exists(journal())) << "the next start of the program tries again";
    EXPECT_TRUE(outcome.buttonEnabled);
}

TEST_F(Alignment, AJournalWhoseServerIsFineIsClearedWithoutARestart) {
    leaveJournal();
    const std::string pid = postmasterPid();
    repair();
    EXPECT_EQ(databaseStops(), 0);
    EXPECT_EQ(postmasterPid(), pid);
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_EQ(readBack(config()), original_);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("já estava")));
}

TEST_F(Alignment, AJournalOfARunStillInHandIsLeftAlone) {
    makeHost();
    const auto parent = static_cast<std::uint32_t>(::getppid());
    leaveJournal(parent, host_->processes().processStartTime(parent).value_or(0));
    repair();
    EXPECT_TRUE(fs::exists(journal()));
    EXPECT_TRUE(dialogs_.messages.empty());
    const Outcome outcome = align();
    EXPECT_EQ(databaseStops(), 0) << "a second run does not start beside an unfinished one";
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("não terminado")));
    EXPECT_TRUE(outcome.buttonEnabled);
}

enum class Left {
    EditedSince,
    EditedSinceRestored,
    OtherComputer,
    OtherService,
    ReusedProcess,
    StopHangs,
    CommentedLineWritten
};

struct RepairCase {
    const char* name;
    Left left;
    const char* says; ///< in the one box; empty: no box
    bool journalStays = false;
    friend void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }
};

class AlignmentRepair : public Alignment, public ::testing::WithParamInterface<RepairCase> {};

// What a journal left beside the file finds at the next start, read from outside: the file, its owner
// and mode, the server's zone, the services and the journal.
TEST_P(AlignmentRepair, LeavesAGoodStateAndAsksBeforeUndoingAnythingElse) {
    writeClock(240); // Manaus: the run's '03:00' does not agree
    makeHost();
    std::string expected = original_;
    QString zone = QStringLiteral("Etc/UTC");
    switch (GetParam().left) {
    case Left::EditedSince:
    case Left::EditedSinceRestored: {
        leaveJournal();
        // An administrator's hand fix of the line and an unrelated line added since.
        std::string edited =
            "timezone = 'America/Manaus'\n" + original_.substr(original_.find('\n') + 1) + "work_mem = 8MB\n";
        { std::ofstream(config(), std::ios::binary | std::ios::trunc) << edited; }
        ASSERT_EQ(shell(pgCtl() + " reload >/dev/null"), 0);
        QThread::msleep(500);
        dialogs_.answer = GetParam().left == Left::EditedSinceRestored;
        if (!dialogs_.answer) {
            expected = edited;
            zone = QStringLiteral("America/Manaus");
        }
        break;
    }
    case Left::OtherComputer:
        leaveJournal(4194305, 0, QStringLiteral("pgsql-9.6"), QStringLiteral("SERVIDOR"));
        writeTrialLine("timezone = '03:00'");
        break;
    case Left::OtherService: {
        // The journal lies in the data folder, which the database's account may write.
        std::ofstream(root_ / "host" / "services.ini", std::ios::app)
            << "\n[Outro]\nstart=touch " << (root_ / "outro-started").string()
            << "\nstop=true\nstate=echo STOPPED\n";
        leaveJournal(4194305, 0, QStringLiteral("Outro"));
        break;
    }
    case Left::ReusedProcess: {
        // The identifier is a live process's, but not the run's: that started at another moment.
        const auto parent = static_cast<std::uint32_t>(::getppid());
        leaveJournal(parent, host_->processes().processStartTime(parent).value_or(0) + 1);
        writeTrialLine("timezone = '03:00'");
        break;
    }
    case Left::StopHangs:
        writeServices("pgsql-9.6", "", "sleep 3600");
        leaveJournal();
        writeTrialLine("timezone = '03:00'");
        break;
    case Left::CommentedLineWritten:
        // The first line tried without the forecast: the server reads no zone from the file (GMT), of the
        // same offset as the original's.
        leaveJournal();
        writeTrialLine("#timezone = unknown");
        break;
    }
    const std::string trial = readBack(config());
    const std::string pid = postmasterPid();
    repair();
    if (*GetParam().says == '\0') {
        EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages[0].text.toStdString();
    } else {
        ASSERT_FALSE(dialogs_.messages.empty());
        EXPECT_TRUE(dialogs_.messages.back().text.contains(QString::fromUtf8(GetParam().says)))
            << dialogs_.messages.back().text.toStdString();
    }
    EXPECT_EQ(fs::exists(journal()), GetParam().journalStays);
    EXPECT_TRUE(databaseAnswers());
    EXPECT_EQ(postmasterPid(), pid) << "the server was not restarted";
    connectProgram();
    switch (GetParam().left) {
    case Left::EditedSince:
        EXPECT_EQ(dialogs_.messages.size(), 1u);
        EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::Question) << "asked";
        EXPECT_EQ(readBack(config()), expected) << "the administrator's file is kept";
        EXPECT_TRUE(fs::exists(backup())) << "the copy of the original stays for whoever wants it";
        EXPECT_EQ(serverTimezone(), zone);
        break;
    case Left::EditedSinceRestored:
        EXPECT_EQ(readBack(config()), expected);
        EXPECT_EQ(serverTimezone(), zone);
        break;
    case Left::OtherComputer:
    case Left::OtherService:
        EXPECT_EQ(readBack(config()), GetParam().left == Left::OtherService ? original_ : trial)
            << "nothing touched";
        EXPECT_FALSE(fs::exists(root_ / "outro-started")) << "the journal's service is never started";
        break;
    case Left::ReusedProcess:
    case Left::StopHangs:
    case Left::CommentedLineWritten:
        EXPECT_EQ(readBack(config()), original_);
        EXPECT_EQ(serverTimezone(), QStringLiteral("Etc/UTC")) << "as the server itself reports it";
        break;
    }
    struct stat info {};
    ASSERT_EQ(::stat(config().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, uid_) << "the file keeps its owner";
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "and its mode";
}

INSTANTIATE_TEST_SUITE_P(
    Journals, AlignmentRepair,
    ::testing::Values(
        RepairCase{"EditedSinceIsKeptWhenTheAnswerIsNo", Left::EditedSince, "Deseja substituí-lo"},
        RepairCase{"EditedSinceIsRestoredWhenTheAnswerIsYes", Left::EditedSinceRestored,
                   "restaurada e recarregada"},
        RepairCase{"OfAnotherComputer", Left::OtherComputer, "", true},
        RepairCase{"NamingAnotherService", Left::OtherService,
                   "\"Outro\", que este programa não "
                   "ajusta",
                   true},
        RepairCase{"OfAReusedProcessId", Left::ReusedProcess, "restaurada e recarregada"},
        RepairCase{"WhoseStopWouldHang", Left::StopHangs, "restaurada e recarregada"},
        RepairCase{"AfterTheCommentedLine", Left::CommentedLineWritten, "restaurada e recarregada"}),
    [](const auto& info) { return std::string(info.param.name); });

// An administrator's umask of 077: the copy, renamed back over the file when the run ends without
// agreement, still belongs to the server's account, which starts on it.
TEST_F(Alignment, UnderAUmaskOf077TheRestoredFileKeepsItsOwnerAndTheServerStartsOnIt) {
    reload_ = false;
    writeStartScript("-c timezone=UTC");
    const mode_t before = ::umask(077);
    const Outcome outcome = align();
    ::umask(before);
    expectLeftRunningOnTheOriginal(outcome);
    struct stat info {};
    ASSERT_EQ(::stat(config().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, uid_);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(shell(pgCtl() + " -m fast -w restart -o '-c listen_addresses=127.0.0.1 -p " +
                    std::to_string(port_) + " -k " + root_.string() + "' -l " +
                    (root_ / "server.log").string() + " >/dev/null"),
              0)
        << "the server reads its file again";
}

} // namespace
} // namespace relogio::app
