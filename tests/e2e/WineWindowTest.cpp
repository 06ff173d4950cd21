// relogio.exe, the Windows program, under Wine on a virtual X display against the test cluster: laid
// out as LEIA-ME.txt says (config.ini beside the program, the password in its file), on a machine that
// has the database's service, it must reach the state where both clocks tick, captioned with the
// computer's name. Runs in a Wine prefix of its own, in scripts/test after scripts/build-windows --tests.

#include "TestDatabase.h"
#include "ProgramWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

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
};

TEST_F(WineWindow, ShowsBothClocksCaptionedWithTheComputersName) {
    // The server version names the service "pgsql-9.6"; its being there makes this the database's
    // host, whose window shows the clocks. It is never started: the window only looks for it.
    ASSERT_TRUE(wine({QStringLiteral("sc"), QStringLiteral("create"), QStringLiteral("pgsql-9.6"),
                      QStringLiteral("binpath="), QStringLiteral("C:\\windows\\system32\\notepad.exe")}))
        << "could not create the service in the Wine prefix";
    // Wine gives its programs a computer name of its own, whatever the Unix environment says.
    const std::optional<QString> echoed =
        wine({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %COMPUTERNAME%")});
    ASSERT_TRUE(echoed);
    const QString computer = echoed->trimmed();
    ASSERT_FALSE(computer.isEmpty());

    QProcessEnvironment env = wineEnv;
    // Wine hands the program WINEQT_* as QT_*. With the default GDI font engine Wine draws no text
    // in line edits on Xvfb.
    env.insert(QStringLiteral("WINEQT_QPA_PLATFORM"), QStringLiteral("windows:fontengine=freetype"));
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(control);
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(QStringLiteral(RELOGIO_WINE_RUN), {control + QStringLiteral("/relogio.exe")});
    ASSERT_TRUE(window.waitForStarted(10000));

    const QString shot = QDir(folder.path()).filePath(QStringLiteral("window.png"));
    ASSERT_TRUE(relogio::testing::bothClocksTick(env, computer, shot, 120));
    EXPECT_EQ(window.state(), QProcess::Running);
    // The server layout (Wine has no window manager here to add a frame).
    relogio::testing::checkServerLayoutShot(shot, QStringLiteral(RELOGIO_SHOT_COPY));
}

} // namespace
