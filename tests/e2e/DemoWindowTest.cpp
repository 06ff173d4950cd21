// The real program on a demo installation (as scripts/run lays one out, on the test cluster), under a
// virtual X display: it must reach the state where both clocks tick, and its window must have the
// server layout's size.

#include "TestDatabase.h"
#include "VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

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
        writeFile("Control/config.ini",
                  QStringLiteral("[Comunicacao]\r\nHost=%1\r\nPorta=%2\r\nNomeBase=control\r\n"
                                 "Encoding=WIN1252\r\nArquivoSenha=senha.pgpass\r\n")
                      .arg(host)
                      .arg(port)
                      .toUtf8());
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
    QProcess waiter;
    waiter.setProcessEnvironment(env);
    waiter.setProcessChannelMode(QProcess::ForwardedChannels);
    waiter.start(QStringLiteral("python3"), {QStringLiteral(RELOGIO_WINDOW_SHOT), QStringLiteral("--name"),
                                             QStringLiteral("RELOGIO-E2E"), QStringLiteral("--out"), shot,
                                             QStringLiteral("--timeout"), QStringLiteral("90")});
    ASSERT_TRUE(waiter.waitForFinished(120000));
    ASSERT_EQ(waiter.exitCode(), 0) << "the window never showed both clocks ticking";
    EXPECT_EQ(window.state(), QProcess::Running);

    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(476, 337));
    // Drawn: far more than a plain background's colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    // Kept beside the test binary for a person to look at.
    QFile::remove(QStringLiteral(RELOGIO_SHOT_COPY));
    QFile::copy(shot, QStringLiteral(RELOGIO_SHOT_COPY));
}

} // namespace
