// The window against the real server: the creation handler, the two layouts, the clock tick.
#include "AppTestFixture.h"
#include "ButtonKelo.h"
#include "DatabaseClockReader.h"
#include "DateTime.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "LatencyProxy.h"
#include "Principal.h"
#include "RecordingDialogs.h"
#include "RowPrinter.h"
#include "TimeZoneCatalogue.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace relogio;
using namespace relogio::app;
using relogio::testing::zoneList;

namespace {

const QByteArray ServiceRunning = "[pgsql-9.6]\nstate=echo RUNNING\n";

class PrincipalWindow : public relogio::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        qputenv("COMPUTERNAME", "SERVIDOR-KELO");
        writeClock("Brasilia Std");
        writeRegistry(zoneList({{"Brasilia", 180, "(UTC-03:00) Brasilia", "Brasilia Std"},
                                {"Berlin", -60, "(UTC+01:00) Berlin", "Berlin Std"}}));
        writeConfig();
    }
    void TearDown() override {
        window.reset();
        qunsetenv("COMPUTERNAME");
        AppTest::TearDown();
    }

    TFPrincipal& open() {
        window = std::make_unique<TFPrincipal>(makeHost());
        return *window;
    }

    /// The server's time of day now, as text.
    QString serverTime() {
        services::DatabaseConnection c(clusterSettings());
        c.connect();
        return c.execute("select to_char(localtimestamp, 'HH24:MI:SS') as t").rows[0][0].value_or("");
    }

    relogio::testing::RecordingDialogs dialogs;
    std::unique_ptr<TFPrincipal> window;
};

TEST_F(PrincipalWindow, ACompleteCreationConnectsDecidesTheRoleAndFillsEverything) {
    writeHostFile("services.ini", ServiceRunning);
    const QString before = serverTime();
    TFPrincipal& w = open();
    const QString after = serverTime();

    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(w.servicoPGSQL(), "pgsql-9.6");
    EXPECT_EQ(w.computador(), "SERVIDOR-KELO");
    EXPECT_TRUE(w.servidor());
    const QString proposed = formatDateTime("hh:nn:ss", w.edHora->AsTime());
    EXPECT_TRUE(proposed >= before && proposed <= after) << proposed.toStdString();
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_EQ(w.fusoHorario(), TFusoHorario::fhNenhum);
    EXPECT_EQ(w.windowTitle(), "SERVIDOR-KELO");
    ASSERT_EQ(w.cbFusoHorario->count(), 2);
    EXPECT_EQ(w.cbFusoHorario->currentText(), "(UTC-03:00) Brasilia");
}

struct LayoutCase {
    const char* label;
    QByteArray services;
    const char* caption;
    int height; ///< the server's is the client area's, the workstation's the outer one (frame included)
    bool panelsShown;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.label, c.services);
}

class Layout : public PrincipalWindow, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, FollowsTheServerRole) {
    const LayoutCase& c = GetParam();
    if (!c.services.isEmpty())
        writeHostFile("services.ini", c.services);
    TFPrincipal& w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(w.btAjustaHorario->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(c.panelsShown ? w.height() : w.frameGeometry().height(), c.height);
    EXPECT_EQ(w.width(), 476);
    EXPECT_EQ(w.pnMensagem->isVisible(), c.panelsShown);
    EXPECT_EQ(w.pnHorarios->isVisible(), c.panelsShown);
    EXPECT_TRUE(w.pnFusoHorario->isVisible());
    EXPECT_TRUE(w.pnBotao->isVisible());
    // The clock panel, or else the zone panel, takes what the button panel leaves.
    const QFrame* aboveButtons = c.panelsShown ? w.pnHorarios : w.pnFusoHorario;
    EXPECT_EQ(aboveButtons->geometry().bottom() + 1, w.pnBotao->geometry().top());
    EXPECT_EQ(w.pnBotao->geometry().bottom() + 1, w.height());
    EXPECT_EQ(w.pnFusoHorario->geometry().top(), c.panelsShown ? 97 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Layout,
                         ::testing::Values(LayoutCase{"server", ServiceRunning,
                                                      "Ajusta horário do banco de dados", 337, true},
                                           LayoutCase{"workstation", {}, "Ajustar fuso horário", 176, false},
                                           // A service of another name is not the database's.
                                           LayoutCase{"otherService", "[pgsql-9.0]\nstate=echo RUNNING\n",
                                                      "Ajustar fuso horário", 176, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PrincipalWindow, ACatalogueWithNoZonesOpensTheWindowSilently) {
    writeRegistry(zoneList({{"Bad", std::nullopt, "(UTC) Bad", "Bad Std", "\"TZI\"=dword:00000001\r\n"}}));
    TFPrincipal& w = open();

    // The one zone is malformed: left out, the list has nothing, and the command will say both.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(emptyListReason(*w.cbFusoHorario),
              "O registro do Windows não lista nenhum fuso horário utilizável. Fusos horários do registro do "
              "Windows deixados fora da lista por dados inválidos: \"Bad\" (Invalid data type for 'TZI').");
    // Steps 1 to 6 ran: the role chose the workstation, the time field was set, the timer runs, the
    // caption is the computer's name; the list stays empty.
    EXPECT_EQ(w.btAjustaHorario->text(), QString::fromUtf8("Ajustar fuso horário"));
    EXPECT_FALSE(w.edHora->text().trimmed().isEmpty());
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_EQ(w.windowTitle(), "SERVIDOR-KELO");
    EXPECT_EQ(w.cbFusoHorario->count(), 0);
}

TEST_F(PrincipalWindow, AFailingVersionQueryStopsAtTheRoleWithTheDesignLook) {
    // In a database of its own, version() is found first in a schema whose version() fails.
    admin("drop database if exists relogio_sem_versao");
    admin("create database relogio_sem_versao");
    admin("create schema falha; create function falha.version() returns text language plpgsql as "
          "$$begin raise exception 'versão indisponível'; end$$; "
          "alter database relogio_sem_versao set search_path = falha, pg_catalog",
          "relogio_sem_versao");
    writeHostFile("services.ini", ServiceRunning);
    writeConfig("relogio_sem_versao");
    TFPrincipal& w = open();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8("versão indisponível")))
        << dialogs.messages[0].text.toStdString();
    // Connected, then stopped at step 2: nothing of steps 3 to 7 happened.
    EXPECT_NE(services::databaseConnection(), nullptr);
    EXPECT_EQ(w.servicoPGSQL(), "");
    EXPECT_EQ(w.computador(), "");
    EXPECT_FALSE(w.servidor());
    EXPECT_EQ(w.btAjustaHorario->text(), QString::fromUtf8("Ajusta horário do banco de dados"));
    EXPECT_FALSE(w.pnMensagem->isHidden());
    EXPECT_TRUE(w.edHora->text().remove(u':').trimmed().isEmpty()) << w.edHora->text().toStdString();
    EXPECT_FALSE(w.tiHora->isActive());
    EXPECT_EQ(w.windowTitle(), "Principal");
    EXPECT_EQ(w.cbFusoHorario->count(), 0);

    window.reset();
    services::releaseDatabaseConnectionForTests();
    admin("drop database relogio_sem_versao");
}

TEST_F(PrincipalWindow, WithoutComputerNameTheCaptionIsEmptyAndTheLocalManagerIsAsked) {
    qunsetenv("COMPUTERNAME");
    writeHostFile("services.ini", ServiceRunning);
    TFPrincipal& w = open();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(w.computador(), "");
    EXPECT_EQ(w.windowTitle(), "");
    EXPECT_TRUE(w.servidor());
}

const QRegularExpression MicroText(QString::fromUtf8("^Horário do micro: \\d\\d:\\d\\d:\\d\\d$"));
const QRegularExpression BancoText(QString::fromUtf8("^Horário do banco de dados: \\d\\d:\\d\\d:\\d\\d$"));

const QString Indisponivel = QString::fromUtf8("Horário do banco de dados: indisponível");

/// One tick, and the database clock it asked for handed back to the window.
void tick(TFPrincipal& w) {
    w.tiHoraTimer(w.tiHora);
    const auto* reader = w.findChild<DatabaseClockReader*>(QStringLiteral("databaseClockReader"));
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->reading(); }, 10000));
}

TEST_F(PrincipalWindow, ATickShowsBothClocksOpensAnEndedSessionAgainAndAFailingDatabaseSaysSo) {
    // A database of its own, whose sessions can be ended and refused without touching anyone else's.
    admin("drop database if exists relogio_tick");
    admin("create database relogio_tick");
    writeConfig("relogio_tick");
    const QString endSessions =
        "select pg_terminate_backend(pid, 10000) from pg_stat_activity where datname = 'relogio_tick'";
    TFPrincipal& w = open();
    ASSERT_TRUE(dialogs.messages.empty());
    tick(w);
    EXPECT_TRUE(MicroText.match(w.lbHorarioMicro->text()).hasMatch())
        << w.lbHorarioMicro->text().toStdString();
    ASSERT_TRUE(BancoText.match(w.lbHorarioBanco->text()).hasMatch())
        << w.lbHorarioBanco->text().toStdString();

    // The server ends the window's session, as a restart by someone else does: the next tick opens a new
    // one and shows the database clock, a second later than before.
    QString banco = w.lbHorarioBanco->text();
    admin(endSessions);
    QThread::msleep(1100);
    tick(w);
    EXPECT_TRUE(BancoText.match(w.lbHorarioBanco->text()).hasMatch())
        << w.lbHorarioBanco->text().toStdString();
    EXPECT_NE(w.lbHorarioBanco->text(), banco);

    // The server ends the session and takes no new one: the label says the database clock is
    // unavailable, not a time that has gone stale.
    const QString micro = w.lbHorarioMicro->text();
    admin("alter database relogio_tick allow_connections false");
    admin(endSessions);
    QThread::msleep(1100);
    tick(w);
    EXPECT_EQ(w.lbHorarioBanco->text().toStdString(), Indisponivel.toStdString());
    EXPECT_NE(w.lbHorarioMicro->text(), micro);
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_TRUE(dialogs.messages.empty());

    window.reset();
    services::releaseDatabaseConnectionForTests();
    admin("drop database relogio_tick");
}

// What the window did while its event loop ran: the longest time the loop left a 20 ms timer waiting,
// the same for a plain thread of the process sleeping 20 ms at a time (what a busy machine alone costs),
// and when the machine clock's label changed (ms from the start).
struct LoopWatch {
    qint64 longestGap = 0;
    qint64 longestReferenceGap = 0;
    std::vector<qint64> machineClockChanges;
};

LoopWatch watchTheLoop(const TFPrincipal& w, int milliseconds) {
    LoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QString machine = w.lbHorarioMicro->text();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        watch.longestGap = std::max(watch.longestGap, now - last);
        last = now;
        if (w.lbHorarioMicro->text() != machine) {
            machine = w.lbHorarioMicro->text();
            watch.machineClockChanges.push_back(now);
        }
    });
    std::atomic<bool> watching = true;
    std::thread reference([&] {
        qint64 before = clock.elapsed();
        while (watching) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const qint64 now = clock.elapsed();
            watch.longestReferenceGap = std::max(watch.longestReferenceGap, now - before);
            before = now;
        }
    });
    probe.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    watching = false;
    reference.join();
    return watch;
}

TEST_F(PrincipalWindow, ASilentServerLeavesTheWindowServingAndTheMachineClockTicking) {
    relogio::testing::LatencyProxy proxy(port, 0);
    writeConfigAtPort(proxy.port());
    TFPrincipal& w = open();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BancoText.match(w.lbHorarioBanco->text()).hasMatch(); }, 5000))
        << w.lbHorarioBanco->text().toStdString();

    proxy.silence();
    // The ticks run from the event loop, as in the program.
    const LoopWatch watch = watchTheLoop(w, 5000);
    std::printf("longest wait of a 20 ms timer with the server silent: %lld ms (a plain thread's: %lld ms)\n",
                static_cast<long long>(watch.longestGap), static_cast<long long>(watch.longestReferenceGap));
    // Within 100 ms, but for what the machine itself held every thread back (it may be busy building).
    EXPECT_LT(watch.longestGap, 100 + std::max<qint64>(watch.longestReferenceGap - 20, 0));
    ASSERT_GE(watch.machineClockChanges.size(), 4u);
    qint64 previous = 0;
    for (const qint64 change : watch.machineClockChanges) {
        EXPECT_LT(change - previous, 1500) << "the machine clock stood still until " << change << " ms";
        previous = change;
    }
    EXPECT_TRUE(MicroText.match(w.lbHorarioMicro->text()).hasMatch());
    EXPECT_EQ(w.lbHorarioBanco->text().toStdString(), Indisponivel.toStdString());

    // The server answers again: a new session, and the database clock is back.
    proxy.speak();
    EXPECT_TRUE(QTest::qWaitFor([&] { return BancoText.match(w.lbHorarioBanco->text()).hasMatch(); }, 10000))
        << w.lbHorarioBanco->text().toStdString();
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The alignment worker stops the tick and writes its progress into the clock labels. A database clock
// read asked for before that must not write over them when it comes back, also when the tick has been
// switched on again meanwhile (the parameter).
class StoppedTick : public PrincipalWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(StoppedTick, LeavesTheLabelsToWhoeverStoppedIt) {
    // A frozen server: what it is sent is kept and answered once it speaks again.
    relogio::testing::LatencyProxy proxy(port, 0, relogio::testing::LatencyProxy::Silence::Hold);
    writeConfigAtPort(proxy.port());
    TFPrincipal& w = open();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    const auto* reader = w.findChild<DatabaseClockReader*>(QStringLiteral("databaseClockReader"));
    ASSERT_NE(reader, nullptr);

    proxy.silence();
    w.tiHoraTimer(w.tiHora);
    ASSERT_TRUE(reader->reading());
    const QString progress = QStringLiteral("Parando banco de dados... Aguarde");
    w.tiHora->stop();
    w.lbHorarioMicro->setText(progress);
    w.lbHorarioBanco->clear();
    if (GetParam())
        w.tiHora->start(60000); // on again, with no tick of its own during the test
    proxy.speak();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader->reading(); }, 10000));
    EXPECT_EQ(w.lbHorarioMicro->text().toStdString(), progress.toStdString());
    EXPECT_EQ(w.lbHorarioBanco->text().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedTick, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SwitchedOnAgain" : "StillStopped";
                         });

} // namespace
