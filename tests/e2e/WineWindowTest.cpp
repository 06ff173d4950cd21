// relogio.exe, the Windows program, under Wine on a virtual X display against the test cluster: laid
// out as LEIA-ME.txt says (config.ini beside the program, the password in its file), on a machine that
// has the database's service, it must reach the state where both clocks tick, captioned with the
// computer's name. Runs in a Wine prefix of its own, in scripts/test after scripts/build-windows --tests.

#include "TestDatabase.h"
#include "ProgramWindow.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <optional>

namespace {

using relogio::testing::VirtualDisplay;

class WineWindow : public relogio::testing::DatabaseTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
            GTEST_SKIP() << "runs with the Windows tests, when WINEPREFIX is set (scripts/test)";
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::exists(QStringLiteral(RELOGIO_WINDOWS_PROGRAM)))
            << "relogio.exe is not built: scripts/build-windows --tests";
        control = QDir(folder.path()).filePath(QStringLiteral("Control"));
        ASSERT_TRUE(QDir().mkpath(control));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_WINDOWS_PROGRAM), control + QStringLiteral("/relogio.exe")));
        // A prefix of its own: a prefix has one desktop, and the shared one's runs without a display
        // for the other Windows tests. Every program of this one gets the display, so that its desktop,
        // which starts with the first of them, draws there for all. Its server, and all it started, end
        // with the test.
        const QString display = xvfb.start();
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        prefix = QDir(folder.path()).filePath(QStringLiteral("prefix"));
        wineEnv.insert(QStringLiteral("WINEPREFIX"), prefix);
        wineEnv.insert(QStringLiteral("DISPLAY"), display);
        wineEnv.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        wineEnv.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        ASSERT_TRUE(runToEnd(QStringLiteral("wineboot"), {QStringLiteral("--init")}))
            << "could not make a Wine prefix";
        ASSERT_TRUE(runToEnd(QStringLiteral("wineserver"), {QStringLiteral("-w")}));
        writeFile("Control/senha.pgpass",
                  QStringLiteral("%1:%2:*:%3:%4\r\n").arg(host).arg(port).arg(user, password).toUtf8());
        writeFile("Control/config.ini", relogio::testing::clusterConfigIni(host, port));
    }

    void TearDown() override {
        VirtualDisplay::endProcess(window);
        if (!prefix.isEmpty())
            runToEnd(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    }

    /// Runs a program with the prefix's environment to its end; returns its standard output, or
    /// nothing when it failed.
    std::optional<QString> runToEnd(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(wineEnv);
        p.start(program, arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    /// Runs a Windows command of the prefix to its end, as runToEnd.
    std::optional<QString> wine(const QStringList& arguments) {
        return runToEnd(QStringLiteral(RELOGIO_WINE_RUN), arguments);
    }

    QString control;
    QString prefix;
    QProcessEnvironment wineEnv = QProcessEnvironment::systemEnvironment();
    VirtualDisplay xvfb;
    QProcess window;

    /// Starts relogio.exe on a machine that has the database's service and waits until both clocks
    /// tick, the window saved as `shot`; returns the window's title, the computer's name.
    QString startWindow(const QString& shot) {
        // The server version names the service "pgsql-9.6"; its being there makes this the database's
        // host, whose window shows the clocks. It is never started: the window only looks for it.
        EXPECT_TRUE(wine({QStringLiteral("sc"), QStringLiteral("create"), QStringLiteral("pgsql-9.6"),
                          QStringLiteral("binpath="), QStringLiteral("C:\\windows\\system32\\notepad.exe")}))
            << "could not create the service in the Wine prefix";
        // Wine gives its programs a computer name of its own, whatever the Unix environment says.
        const std::optional<QString> echoed =
            wine({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %COMPUTERNAME%")});
        if (!echoed || echoed->trimmed().isEmpty())
            return {};
        const QString computer = echoed->trimmed();

        env = wineEnv;
        // Wine hands the program WINEQT_* as QT_*. With the default GDI font engine Wine draws no text
        // in line edits on Xvfb.
        env.insert(QStringLiteral("WINEQT_QPA_PLATFORM"), QStringLiteral("windows:fontengine=freetype"));
        window.setProcessEnvironment(env);
        window.setWorkingDirectory(control);
        window.setProcessChannelMode(QProcess::ForwardedChannels);
        window.start(QStringLiteral(RELOGIO_WINE_RUN), {control + QStringLiteral("/relogio.exe")});
        if (!window.waitForStarted(10000))
            return {};
        if (!relogio::testing::bothClocksTick(env, computer, shot, 120))
            return {};
        return computer;
    }

    QProcessEnvironment env;
};

TEST_F(WineWindow, ShowsBothClocksCaptionedWithTheComputersName) {
    const QString shot = QDir(folder.path()).filePath(QStringLiteral("window.png"));
    ASSERT_FALSE(startWindow(shot).isEmpty()) << "no window showing both clocks ticking";
    EXPECT_EQ(window.state(), QProcess::Running);
    // The server layout (Wine has no window manager here to add a frame).
    relogio::testing::checkServerLayoutShot(shot, QStringLiteral(RELOGIO_SHOT_COPY));
}

// The time field as the Windows style paints it, driven with the mouse and the keyboard through the X
// server: clicked into, typed into, left with Tab. Its pictures are kept in RELOGIO_WINE_SHOTS.
TEST_F(WineWindow, TheTimeFieldKeepsItsColourWhenEnteredTypedAndLeft) {
    const QString shots = QStringLiteral(RELOGIO_WINE_SHOTS);
    QDir(shots).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString title = startWindow(shots + QStringLiteral("/00-clocks.png"));
    ASSERT_FALSE(title.isEmpty()) << "no window showing both clocks ticking";
    const relogio::testing::XDriver x(env);
    const qulonglong main = x.waitForWindow(title, 5000);
    ASSERT_NE(main, 0u);
    const QRect frame = x.geometry(main);
    ASSERT_EQ(frame.size(), QSize(476, 337));
    // The time field's inside, on the screen (its place in the window's design, without its frame).
    const QRect field = QRect(207, 150, 62, 22).translated(frame.topLeft()).adjusted(3, 3, -3, -3);
    int step = 0;
    QString picture;
    const auto look = [&](const QString& name) {
        const QImage screen = x.screen();
        picture = QStringLiteral("%1/%2-%3.png").arg(shots).arg(++step, 2, 10, QLatin1Char('0')).arg(name);
        screen.copy(frame.adjusted(-20, -20, 20, 20)).save(picture);
        return screen;
    };
    const auto settle = [] { QThread::msleep(400); };

    QImage screen = look(QStringLiteral("start"));
    const QRgb untouched = relogio::testing::dominantColour(screen, field).colour;
    EXPECT_GT(relogio::testing::luminance(untouched), 128) << "the time field starts dark (picture "
                                                            << picture.toStdString() << ")";
    EXPECT_TRUE(relogio::testing::fieldPainted(screen, field, untouched, picture)) << "before the first focus";

    ASSERT_TRUE(x.click(field.center()));
    settle();
    EXPECT_TRUE(relogio::testing::fieldPainted(look(QStringLiteral("clicked-into-time")), field,
                                               qRgb(192, 220, 192), picture))
        << "clicked into the time field";
    // Typed over the whole text, which entering selected.
    ASSERT_TRUE(x.keys({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(x.type(QStringLiteral("123456")));
    settle();
    EXPECT_TRUE(relogio::testing::fieldPainted(look(QStringLiteral("typed")), field, qRgb(192, 220, 192), picture))
        << "typed into the time field";
    ASSERT_TRUE(x.keys({QStringLiteral("Tab")}));
    settle();
    EXPECT_TRUE(relogio::testing::fieldPainted(look(QStringLiteral("tab-out-of-time")), field, untouched, picture))
        << "Tab out of the time field";
    ASSERT_TRUE(x.click(field.center()));
    settle();
    ASSERT_TRUE(x.keys({QStringLiteral("shift+Tab")}));
    settle();
    EXPECT_TRUE(relogio::testing::fieldPainted(look(QStringLiteral("shift-tab-out-of-time")), field, untouched,
                                               picture))
        << "Shift+Tab out of the time field";
    EXPECT_EQ(window.state(), QProcess::Running);
}

} // namespace
