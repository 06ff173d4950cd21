// The window against the real server: the creation handler, the two layouts, the clock tick.
#include "AppTestFixture.h"
#include "ButtonKelo.h"
#include "DateTime.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "LatencyProxy.h"
#include "Principal.h"
#include "RecordingDialogs.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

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
        services::ConnectionSettings s;
        s.host = host;
        s.port = port;
        s.user = user;
        s.password = password;
        s.database = "control";
        services::DatabaseConnection c(s);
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

TEST_F(PrincipalWindow, AFailingCatalogueStopsOnlyTheLastStep) {
    writeRegistry(zoneList({{"Bad", std::nullopt, "(UTC) Bad", "Bad Std", "\"TZI\"=dword:00000001\r\n"}}));
    TFPrincipal& w = open();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid data type for 'TZI'");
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

TEST_F(PrincipalWindow, ATickShowsBothClocksOpensAnEndedSessionAgainAndAFailingDatabaseKeepsItsLabel) {
    // A database of its own, whose sessions can be ended and refused without touching anyone else's.
    admin("drop database if exists relogio_tick");
    admin("create database relogio_tick");
    writeConfig("relogio_tick");
    const QString endSessions =
        "select pg_terminate_backend(pid, 10000) from pg_stat_activity where datname = 'relogio_tick'";
    TFPrincipal& w = open();
    ASSERT_TRUE(dialogs.messages.empty());
    w.tiHoraTimer(w.tiHora);
    EXPECT_TRUE(MicroText.match(w.lbHorarioMicro->text()).hasMatch())
        << w.lbHorarioMicro->text().toStdString();
    ASSERT_TRUE(BancoText.match(w.lbHorarioBanco->text()).hasMatch())
        << w.lbHorarioBanco->text().toStdString();

    // The server ends the window's session, as a restart by someone else does: the next tick opens a new
    // one and shows the database clock, a second later than before.
    QString banco = w.lbHorarioBanco->text();
    admin(endSessions);
    QThread::msleep(1100);
    w.tiHoraTimer(w.tiHora);
    EXPECT_TRUE(BancoText.match(w.lbHorarioBanco->text()).hasMatch())
        << w.lbHorarioBanco->text().toStdString();
    EXPECT_NE(w.lbHorarioBanco->text(), banco);

    // The server ends the session and takes no new one: the tick keeps the database's label.
    banco = w.lbHorarioBanco->text();
    const QString micro = w.lbHorarioMicro->text();
    admin("alter database relogio_tick allow_connections false");
    admin(endSessions);
    QThread::msleep(1100);
    w.tiHoraTimer(w.tiHora);
    EXPECT_EQ(w.lbHorarioBanco->text(), banco);
    EXPECT_NE(w.lbHorarioMicro->text(), micro);
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_TRUE(dialogs.messages.empty());

    window.reset();
    services::releaseDatabaseConnectionForTests();
    admin("drop database relogio_tick");
}

TEST_F(PrincipalWindow, ASilentServerHoldsTheWindowNoLongerThanTheClockReadsBound) {
    relogio::testing::LatencyProxy proxy(port, 0);
    writeConfigAtPort(proxy.port());
    TFPrincipal& w = open();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    w.tiHoraTimer(w.tiHora);
    const QString banco = w.lbHorarioBanco->text();
    ASSERT_TRUE(BancoText.match(banco).hasMatch());

    proxy.silence();
    // The tick runs from the event loop as it does in the program; the loop must get control back
    // within the clock read's bound (2 s), with room for a busy machine.
    QElapsedTimer clock;
    bool ticked = false;
    QTimer::singleShot(0, &w, [&] {
        w.tiHoraTimer(w.tiHora);
        ticked = true;
    });
    clock.start();
    QTest::qWaitFor([&] { return ticked; }, 10000);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(ticked);
    EXPECT_LT(elapsed, 3500);
    EXPECT_GE(elapsed, 1500); // it did wait for the server, as long as the bound
    EXPECT_EQ(w.lbHorarioBanco->text(), banco);
    EXPECT_TRUE(MicroText.match(w.lbHorarioMicro->text()).hasMatch());
    EXPECT_TRUE(w.tiHora->isActive());
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
