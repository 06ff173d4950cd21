// The alignment against a real PostgreSQL 15 cluster of the test's own, on an emulated host whose
// database service runs pg_ctl under libfaketime, so that the database reads the emulated machine's
// clock as a real server reads its machine's. The cluster is laid out as on a server: the program in
// <root>/Control, the configuration in <root>/PostgreSQL/data/postgresql.conf.
#include "AlignmentWorker.h"
#include "Connection.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "LoopbackPort.h"
#include "Principal.h"
#include "QueryHelpers.h"
#include "RecordingDialogs.h"
#include "ServerConfigFile.h"
#include "TestFiles.h"
#include "TestHost.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace relogio::app {
namespace {

namespace fs = std::filesystem;

const std::string PgBin = "/usr/lib/postgresql/15/bin";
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
        fs::remove_all(root_);
    }

    static int shell(const std::string& command) { return std::system(command.c_str()); }

    fs::path data() const { return root_ / "PostgreSQL" / "data"; }
    fs::path config() const { return data() / "postgresql.conf"; }

    // The database's start: pg_ctl under libfaketime with the emulated clock's offset. `once` is an option
    // given to the next start only.
    void writeStartScript(const std::string& once) {
        std::ofstream(root_ / "start.sh")
            << "offset=$(awk 'BEGIN { printf \"%+.3f\", ENVIRON[\"RELOGIO_CLOCK_OFFSET_MS\"] / 1000 }')\n"
            << "options=''\n"
            << "if [ -e '" << (root_ / "once").string() << "' ]; then options=$(cat '"
            << (root_ / "once").string() << "'); rm -f '" << (root_ / "once").string() << "'; fi\n"
            << "exec runuser -u postgres -- env LD_PRELOAD=" << FakeTime << " FAKETIME=\"$offset\" " << PgBin
            << "/pg_ctl -D " << data().string() << " -l " << (root_ / "server.log").string()
            << " -w -o \"-c listen_addresses=127.0.0.1 -p " << port_ << " -k " << root_.string()
            << " $options\" start\n";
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
    void connectProgram() {
        makeHost();
        services::setHost(host_.get());
        services::connectDatabase(QString(), QStringLiteral("control"), QStringLiteral("127.0.0.1"), 5432,
                                  QStringLiteral("postgres"), QString(), false);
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

    void expectLeftRunningOnTheOriginal(const Outcome& outcome) {
        EXPECT_TRUE(databaseAnswers()) << "the database runs";
        EXPECT_EQ(readBack(config()), original_) << "the file holds its original line";
        EXPECT_EQ(backupState(), "RUNNING\n") << "the backup service runs";
        EXPECT_TRUE(outcome.buttonEnabled);
        EXPECT_TRUE(outcome.timerActive);
        EXPECT_TRUE(outcome.databaseLabelShown);
        ASSERT_FALSE(outcome.notices.isEmpty());
        EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("configuração original foi restaurada")))
            << outcome.notices.last().toStdString();
        ASSERT_FALSE(dialogs_.tickRunning.empty());
        EXPECT_FALSE(dialogs_.tickRunning.back())
            << "the outcome stays in lbHorarioMicro while its box shows";
        EXPECT_NO_THROW(services::databaseNow()) << "the program is connected again";
    }

    fs::path root_;
    fs::path programFile_;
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

TEST_F(Alignment, TriesTheCandidatesInOrderAndEndsOnTheLineThatMakesTheClocksAgree) {
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'"));
    // "#timezone = unknown", then "-03:00" … "03:00": "timezone = unknown" is skipped for 9.6.
    EXPECT_EQ(outcome.notices.count(Stopping), 8);
    EXPECT_FALSE(outcome.notices.contains(StartFailed));
    EXPECT_EQ(backupState(), "RUNNING\n") << "the backup service is started again";
    EXPECT_TRUE(outcome.buttonEnabled);
    EXPECT_TRUE(clocksAgree(*host_)) << "the database reads the machine's clock in the machine's zone";
    EXPECT_EQ(readBack(fs::path(config().string() + ".relogio.bak")), original_)
        << "the file as it was is kept beside it";
}

TEST_F(Alignment, OnPgsql90TheUnstartableUnknownZoneIsReportedAndTheRunGoesOn) {
    writeServices("pgsql-9.0", "");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(StartFailed), 1);
    EXPECT_EQ(outcome.notices.count(Stopping), 9);
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'"));
    EXPECT_TRUE(databaseAnswers());
    EXPECT_EQ(backupState(), "RUNNING\n");
}

TEST_F(Alignment, AServiceThatCannotBeStoppedIsNeverRewritten) {
    writeServices("pgsql-9.6", "stop");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(NoPermission), 40);
    EXPECT_FALSE(fs::exists(config().string() + ".relogio.bak")) << "the file is never written";
    expectLeftRunningOnTheOriginal(outcome);
}

TEST_F(Alignment, AMissingConfigurationFileLeavesTheDatabaseRunning) {
    fs::create_directories(root_ / "Elsewhere" / "Control");
    fs::copy_file(root_ / "Control" / "config.ini", root_ / "Elsewhere" / "Control" / "config.ini");
    programFile_ = root_ / "Elsewhere" / "Control" / "relogio";
    const Outcome outcome = align();
    EXPECT_TRUE(outcome.notices.last().contains(QStringLiteral("Elsewhere/PostgreSQL/data/postgresql.conf")))
        << "says which file is missing";
    expectLeftRunningOnTheOriginal(outcome);
}

TEST_F(Alignment, AStartThatFailsIsReportedAndTheRunGoesOn) {
    writeStartScript("-c no_such_setting=1");
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(StartFailed), 1);
    EXPECT_EQ(outcome.last, TFusoHorario::fh03);
    EXPECT_TRUE(databaseAnswers());
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(outcome.buttonEnabled);
}

TEST_F(Alignment, ARefusedReconnectPutsTheOriginalLineBack) {
    writeStartScript("-c listen_addresses=''"); // the first start listens on no address
    const Outcome outcome = align();
    EXPECT_EQ(outcome.notices.count(Stopping), 1);
    expectLeftRunningOnTheOriginal(outcome);
}

TEST_F(Alignment, WhenNoCandidateAgreesTheServerRunsOnItsOriginalSetting) {
    writeClock(150); // UTC-02:30: no candidate has it
    const Outcome outcome = align();
    EXPECT_EQ(outcome.last, static_cast<TFusoHorario>(41)) << "one past the last candidate";
    expectLeftRunningOnTheOriginal(outcome);
    auto query = services::openQuery(QStringLiteral("show timezone"));
    EXPECT_EQ(query->fieldAsString(QStringLiteral("TimeZone")), QStringLiteral("Etc/UTC"))
        << "the server was restarted on the original line";
}

TEST_F(Alignment, AStopRefusedWhileRestoringIsSaidAndTheFileStillGetsItsLine) {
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
    ASSERT_EQ(shell(PgBin + "/psql -h 127.0.0.1 -p " + std::to_string(port_) +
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
        OverrideCase{"Database", "alter database postgres set timezone = 'UTC'", "\"database\""},
        OverrideCase{"Role", "alter role postgres set timezone = 'UTC'", "\"user\""},
        OverrideCase{"AlterSystem", "alter system set timezone = 'UTC'", "postgresql.auto.conf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Alignment, TheWholeCommandOnTheServerEndsTheProgramAfterSuccess) {
    makeHost();
    services::setHost(host_.get());
    std::optional<int> ended;
    setProcessEnd([&](int code) { ended = code; });
    TFPrincipal window(*host_);
    window.setPausaAlinhamento([](std::uint32_t) {});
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
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ended || !window.alinhamento())
            loop.quit();
        else
            closedDuringTheRun = closedDuringTheRun || window.close();
    });
    poll.start(50);
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    loop.exec();
    setProcessEnd(nullptr);

    ASSERT_EQ(dialogs_.messages.size(), 2u);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("AO EXECUTAR ESTE COMANDO, TODAS AS CONEXÕES ATIVAS DO "
                             "BANCO DE DADOS SERÃO ENCERRADAS."));
    EXPECT_EQ(dialogs_.messages[1].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs_.messages[1].text, QStringLiteral("Operação executada com sucesso."));
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(closedDuringTheRun) << "the window stays while the run has the server stopped";
    EXPECT_EQ(firstTimezoneLine(), QStringLiteral("timezone = '03:00'"));
    EXPECT_EQ(backupState(), "RUNNING\n");
    EXPECT_TRUE(window.btAjustaHorario->isEnabled());
}

} // namespace
} // namespace relogio::app
