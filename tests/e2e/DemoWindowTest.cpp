// The real program on a demo installation (as scripts/run lays one out, on the test cluster), under a
// virtual X display: it must reach the state where both clocks tick, and its window must have the
// server layout's size.

#include "TestDatabase.h"
#include "ProgramWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

class DemoWindow : public relogio::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        root = QDir(folder.path());
        ASSERT_TRUE(root.mkpath("Control/host"));
        const QString control = root.filePath("Control");
        program = QDir(control).filePath("relogio");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RELOGIO_PROGRAM), program));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(RELOGIO_TIME_ZONES), QDir(control).filePath("host/registry.reg")));
        writeFile("Control/senha.pgpass",
                  QStringLiteral("%1:%2:*:%3:%4\n").arg(host).arg(port).arg(user, password).toUtf8());
        QFile::setPermissions(QDir(control).filePath("senha.pgpass"), QFile::ReadOwner | QFile::WriteOwner);
        writeFile("Control/config.ini", relogio::testing::clusterConfigIni(host, port));
        writeFile("Control/host/clock.ini",
                  "[TimeZone]\nBias=180\nStandardName=E. South America Standard Time\n"
                  "TimeZoneKeyName=E. South America Standard Time\n"
                  "[Clock]\nOffsetMilliseconds=0\n");
        // Both services exist and run, so the window takes the server layout; nothing here stops them.
        writeFile("Control/host/services.ini",
                  "[pgsql-9.6]\nstart=true\nstop=true\nstate=echo RUNNING\n"
                  "[SrvBackupKelo]\nstart=true\nstop=true\nstate=echo RUNNING\n");
    }

    void TearDown() override { relogio::testing::VirtualDisplay::endProcess(window); }

    QDir root;
    QString program;
    relogio::testing::VirtualDisplay xvfb;
    QProcess window;
};

TEST_F(DemoWindow, ShowsBothClocksInAWindowOfTheServerLayoutsSize) {
    const QString display = xvfb.start();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("COMPUTERNAME"), QStringLiteral("RELOGIO-E2E"));
    env.remove(QStringLiteral("RELOGIO_HOST")); // host/ beside the program
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(root.filePath("Control"));
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(program, {});
    ASSERT_TRUE(window.waitForStarted(10000));

    const QString shot = root.filePath("window.png");
    ASSERT_TRUE(relogio::testing::bothClocksTick(env, QStringLiteral("RELOGIO-E2E"), shot, 90));
    EXPECT_EQ(window.state(), QProcess::Running);
    relogio::testing::checkServerLayoutShot(shot, QStringLiteral(RELOGIO_SHOT_COPY));
}

} // namespace
