// The real program's window driven as a person drives it: the Linux program on the xcb platform under
// Xvfb, on a demo installation against the test cluster, with keys and clicks sent through the X server
// and the screen read back after each step. It walks into and out of the fields with the mouse and with
// Tab, Shift+Tab and Enter, types a valid and an invalid time, chooses another zone with the keyboard
// and runs the command, answering the boxes it opens; each state's picture is kept in the build tree
// (RELOGIO_SHOTS), named in any failure.
//
// The installation is a database host whose clocks already agree: the command sets the emulated
// machine's zone and clock (its clock.ini, never the real machine's), finds both clocks equal and ends
// the program, with no alignment run.

#include "TestDatabase.h"
#include "ProgramWindow.h"
#include "XDriver.h"

#include "Database.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QThread>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

using relogio::testing::Dominant;
using relogio::testing::XDriver;

const QString Title = QStringLiteral("RELOGIO-E2E");
// The design's places, in the window's client area (the server layout, 476 x 337).
const QRect TimeField(207, 150, 62, 22);
const QRect ZoneList(10, 122, 456, 24);
const QRect Button(165, 284, 146, 49);
const QRect BarePanel(0, 190, 8, 20); // beside the clocks: a click there focuses no control
const QRgb MoneyGreen = qRgb(192, 220, 192);

class DrivenWindow : public relogio::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        control = QDir(folder.path()).filePath(QStringLiteral("Control"));
        ASSERT_TRUE(QDir().mkpath(control + QStringLiteral("/host")));
        program = control + QStringLiteral("/relogio");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_PROGRAM), program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_TIME_ZONES), control + QStringLiteral("/host/registry.reg")));
        writeFile("Control/senha.pgpass",
                  QStringLiteral("%1:%2:*:%3:%4\n").arg(host).arg(port).arg(user, password).toUtf8());
        QFile::setPermissions(control + QStringLiteral("/senha.pgpass"), QFile::ReadOwner | QFile::WriteOwner);
        writeFile("Control/config.ini", relogio::testing::clusterConfigIni(host, port));
        writeFile("Control/host/clock.ini",
                  "[TimeZone]\nBias=180\nStandardName=E. South America Standard Time\n"
                  "TimeZoneKeyName=E. South America Standard Time\n"
                  "[Clock]\nOffsetMilliseconds=0\n");
        // Both services exist and run: the database's host, whose window has the clocks and the button.
        writeFile("Control/host/services.ini",
                  "[pgsql-9.6]\nstart=true\nstop=true\nstate=echo RUNNING\n"
                  "[SrvBackupKelo]\nstart=true\nstop=true\nstate=echo RUNNING\n");
        shots = QStringLiteral(RELOGIO_SHOTS);
        QDir(shots).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shots));
    }

    void TearDown() override { relogio::testing::VirtualDisplay::endProcess(window); }

    /// Reads the screen, keeps it as the picture of the step `name`, and returns it.
    QImage look(const QString& name) {
        QImage screen = x->screen();
        EXPECT_FALSE(screen.isNull()) << "the screen could not be read";
        lastShot = QStringLiteral("%1/%2-%3.png").arg(shots).arg(++step, 2, 10, QLatin1Char('0')).arg(name);
        screen.copy(origin.x() - 20, origin.y() - 20, 476 + 40, 337 + 40).save(lastShot);
        return screen;
    }

    QRect onScreen(const QRect& inWindow) const { return inWindow.translated(origin); }
    QPoint centre(const QRect& inWindow) const { return onScreen(inWindow).center(); }

    void expectTimeField(const QImage& screen, QRgb expected, const std::string& state) {
        EXPECT_TRUE(relogio::testing::fieldPainted(screen, onScreen(TimeField).adjusted(3, 3, -3, -3), expected,
                                                   lastShot))
            << state;
    }

    /// The zone list is drawn and readable: not dark, and its text standing out.
    void expectZoneList(const QImage& screen, const char* state) {
        const QRect inside = onScreen(ZoneList).adjusted(3, 3, -24, -3);
        const Dominant most = relogio::testing::dominantColour(screen, inside);
        EXPECT_GT(relogio::testing::luminance(most.colour), 128)
            << state << ": the zone list is dark (picture " << lastShot.toStdString() << ")";
        EXPECT_GT(relogio::testing::inkPixels(screen, inside, most.colour), 30)
            << state << ": the zone list shows no text (picture " << lastShot.toStdString() << ")";
    }

    /// Waits for a message box titled `caption`, keeps its picture once it is drawn, answers it with
    /// Return (its OK button), and gives the window the keyboard again.
    void answerBox(const QString& caption, const std::string& state) {
        const qulonglong box = x->waitForWindow(caption, 10000);
        if (box) {
            // Mapped is not yet drawn: wait for the box's own colours.
            const QRect where = x->geometry(box);
            QDeadlineTimer drawn(5000);
            while (!drawn.hasExpired() &&
                   relogio::testing::dominantColour(x->screen(), where).colour == qRgb(0, 0, 0))
                QThread::msleep(100);
        }
        look(box ? QStringLiteral("box") : QStringLiteral("no-box"));
        ASSERT_NE(box, 0u) << state << ": no box titled \"" << caption.toStdString() << "\" but "
                           << x->visibleWindows().values().join(u'|').toStdString() << " (picture "
                           << lastShot.toStdString() << ")";
        ASSERT_TRUE(x->keys({QStringLiteral("Return")}));
        ASSERT_TRUE(x->waitForWindowGone(caption, 10000)) << state << ": the box did not close";
        // Without a window manager nobody gives the keyboard back to the window when a box closes; a
        // click on its bare panel does, as a window manager would, and focuses no control.
        ASSERT_TRUE(x->click(centre(BarePanel)));
        settle();
    }

    /// The time field while it has the focus: the caret sent to the end, so that no selection covers
    /// the field's colour.
    void expectFocusedTimeField(const QString& name, const std::string& state) {
        ASSERT_TRUE(x->keys({QStringLiteral("End")}));
        settle();
        expectTimeField(look(name), MoneyGreen, state);
    }

    /// The database's time of day as the window shows it ("HH:MM:SS"), far enough from the next minute
    /// that typing it and pressing the button happen within the same minute.
    QString databaseTimeWithRoom() {
        for (;;) {
            const QString now = queryOne(QStringLiteral("select to_char(current_timestamp, 'HH24:MI:SS')"));
            const int seconds = now.right(2).toInt();
            if (seconds < 50)
                return now;
            QThread::msleep(1000 * (61 - seconds));
        }
    }

    /// The one value of a query, run on the test's own connection to the cluster.
    QString queryOne(const QString& sql) {
        relogio::services::ConnectionSettings s = clusterSettings();
        s.clientCharset = QStringLiteral("UTF8");
        relogio::services::DatabaseConnection c(s);
        c.connect();
        return c.execute(sql).rows.at(0).at(0).value_or(QString());
    }

    void settle() {
        QThread::msleep(500);
    }

    QString control;
    QString program;
    QString shots;
    QString lastShot;
    int step = 0;
    QPoint origin;
    std::optional<XDriver> x;
    relogio::testing::VirtualDisplay xvfb;
    QProcess window;
};

TEST_F(DrivenWindow, FieldsKeepTheirColoursAsTheUserWalksTheWindowAndRunsTheCommand) {
    QElapsedTimer timer;
    timer.start();
    const QString display = xvfb.start();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("COMPUTERNAME"), Title);
    env.remove(QStringLiteral("RELOGIO_HOST"));
#ifdef RELOGIO_LSAN_SUPPRESSIONS
    // The program, built with the sanitizers, leaves the libraries' leaks (D-Bus under xcb) to them.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" RELOGIO_LSAN_SUPPRESSIONS));
#endif
    x.emplace(env);
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(control);
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(program, {});
    ASSERT_TRUE(window.waitForStarted(10000));

    // The window, once both clocks tick.
    ASSERT_TRUE(relogio::testing::bothClocksTick(env, Title, shots + QStringLiteral("/00-clocks.png"), 60));
    const qulonglong main = x->waitForWindow(Title, 5000);
    ASSERT_NE(main, 0u);
    const QRect frame = x->geometry(main);
    ASSERT_EQ(frame.size(), QSize(476, 337));
    origin = frame.topLeft();

    QImage screen = look(QStringLiteral("start"));
    const QRgb untouched = relogio::testing::dominantColour(screen, onScreen(TimeField).adjusted(3, 3, -3, -3)).colour;
    EXPECT_GT(relogio::testing::luminance(untouched), 128) << "the time field starts dark (picture "
                                                            << lastShot.toStdString() << ")";
    expectTimeField(screen, untouched, "before the first focus");
    expectZoneList(screen, "before the first focus");

    // Into the field with the mouse, out of it with the mouse (the list opens; Escape closes it).
    ASSERT_TRUE(x->click(centre(TimeField)));
    settle();
    expectFocusedTimeField(QStringLiteral("clicked-into-time"), "clicked into the time field");
    ASSERT_TRUE(x->click(centre(ZoneList)));
    settle();
    ASSERT_TRUE(x->keys({QStringLiteral("Escape")}));
    settle();
    screen = look(QStringLiteral("clicked-into-list"));
    expectTimeField(screen, untouched, "left for the zone list with the mouse");
    expectZoneList(screen, "left for the zone list with the mouse");

    // Tab, Shift+Tab, Tab and Tab again: list, time, list, time, button.
    ASSERT_TRUE(x->keys({QStringLiteral("Tab")}));
    settle();
    expectFocusedTimeField(QStringLiteral("tab-into-time"), "Tab into the time field");
    ASSERT_TRUE(x->keys({QStringLiteral("shift+Tab")}));
    settle();
    expectTimeField(look(QStringLiteral("shift-tab-out-of-time")), untouched, "Shift+Tab out of the time field");
    ASSERT_TRUE(x->keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
    settle();
    expectTimeField(look(QStringLiteral("tab-out-of-time")), untouched, "Tab out of the time field");

    // Back with Shift+Tab; Enter on the valid time the window proposed moves on to the button.
    ASSERT_TRUE(x->keys({QStringLiteral("shift+Tab")}));
    settle();
    expectFocusedTimeField(QStringLiteral("shift-tab-into-time"), "Shift+Tab into the time field");
    ASSERT_TRUE(x->keys({QStringLiteral("Return")}));
    settle();
    expectTimeField(look(QStringLiteral("enter-out-of-time")), untouched, "Enter on a valid time");

    // An invalid time: Enter is refused with the message box, and the field keeps the focus. (Into the
    // field with the mouse: after the Enter that moved the focus on, keys sent through Xvfb's XTEST
    // reach the window again only once it is clicked.)
    ASSERT_TRUE(x->click(centre(TimeField)));
    settle();
    ASSERT_TRUE(x->keys({QStringLiteral("End"), QStringLiteral("shift+Home")}));
    ASSERT_TRUE(x->type(QStringLiteral("250000")));
    ASSERT_TRUE(x->keys({QStringLiteral("Return")}));
    answerBox(QStringLiteral("relogio"), "Enter on 25:00:00");
    if (HasFatalFailure())
        return;
    expectFocusedTimeField(QStringLiteral("refused-time-keeps-focus"), "after the refusal box");

    // Another zone, with the keyboard: back to the list, one zone down.
    ASSERT_TRUE(x->keys({QStringLiteral("shift+Tab")}));
    settle();
    screen = look(QStringLiteral("shift-tab-to-list"));
    expectTimeField(screen, untouched, "left for the list after the refusal");
    const QImage listBefore = screen.copy(onScreen(ZoneList));
    ASSERT_TRUE(x->keys({QStringLiteral("Down")}));
    settle();
    screen = look(QStringLiteral("another-zone"));
    EXPECT_NE(screen.copy(onScreen(ZoneList)), listBefore) << "the list shows the same zone (picture "
                                                          << lastShot.toStdString() << ")";
    expectZoneList(screen, "another zone chosen");

    // A valid time, the database's own of this minute, typed over the refused one; Tab to the button.
    ASSERT_TRUE(x->keys({QStringLiteral("Tab")}));
    settle();
    const QString now = databaseTimeWithRoom();
    QString digits = now;
    digits.remove(u':');
    ASSERT_TRUE(x->keys({QStringLiteral("End"), QStringLiteral("shift+Home")}));
    ASSERT_TRUE(x->type(digits));
    ASSERT_TRUE(x->keys({QStringLiteral("Tab")}));
    settle();
    expectTimeField(look(QStringLiteral("valid-time-typed")), untouched, "Tab out after typing " + now.toStdString());

    // The button, clicked: the clocks agree, the box says so and the program ends once it is answered.
    ASSERT_TRUE(x->click(centre(Button)));
    answerBox(QStringLiteral("Informação"), "the command");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(window.waitForFinished(15000)) << "the program did not end after the clocks agreed";
    EXPECT_EQ(window.exitCode(), 0);

    // The zone and clock went to the emulated machine's clock.ini; the real clock is where it was, as
    // the database (on the real clock) and this process agree.
    QSettings clock(control + QStringLiteral("/host/clock.ini"), QSettings::IniFormat);
    EXPECT_NE(clock.value(QStringLiteral("TimeZone/TimeZoneKeyName")).toString(),
              QStringLiteral("E. South America Standard Time"));
    const qint64 database =
        queryOne(QStringLiteral("select (extract(epoch from clock_timestamp()) * 1000)::bigint")).toLongLong();
    EXPECT_LT(std::abs(database - QDateTime::currentMSecsSinceEpoch()), 5000);

    std::cout << "walked in " << timer.elapsed() << " ms; pictures in " << shots.toStdString() << std::endl;
}

} // namespace
