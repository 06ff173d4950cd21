// What the end-to-end tests of the program's window share: a virtual X display (Xvfb on a display
// number it picks itself, ended with the object), the wait for both clocks to tick through
// scripts/window-shot.py (RELOGIO_WINDOW_SHOT), and the look at the picture it saved.
#pragma once

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace relogio::testing {

class VirtualDisplay {
public:
    /// Starts Xvfb; returns ":N", or an empty text when it did not start.
    QString start() {
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1024x768x24")});
        if (!xvfb_.waitForStarted(10000))
            return {};
        QByteArray out;
        while (!out.contains('\n') && xvfb_.waitForReadyRead(20000))
            out += xvfb_.readAllStandardOutput();
        const QString number = QString::fromLatin1(out).trimmed();
        return number.isEmpty() ? QString() : u':' + number;
    }

    ~VirtualDisplay() { endProcess(xvfb_); }

    /// Ends a process this test started: asked first, killed when it does not end.
    static void endProcess(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

private:
    QProcess xvfb_;
};

/// The config.ini of an installation whose database is the test cluster at `host`:`port`, with the
/// password in "senha.pgpass" beside it.
inline QByteArray clusterConfigIni(const QString& host, int port) {
    return QStringLiteral("[Comunicacao]\r\nHost=%1\r\nPorta=%2\r\nNomeBase=control\r\n"
                          "Encoding=WIN1252\r\nArquivoSenha=senha.pgpass\r\n")
        .arg(host)
        .arg(port)
        .toUtf8();
}

/// Waits until the window titled `title`, on the display that `env` names, shows both clocks ticking,
/// and saves it as the PNG `shot`.
inline ::testing::AssertionResult bothClocksTick(const QProcessEnvironment& env, const QString& title,
                                                 const QString& shot, int seconds) {
    QProcess waiter;
    waiter.setProcessEnvironment(env);
    waiter.setProcessChannelMode(QProcess::ForwardedChannels);
    waiter.start(QStringLiteral("python3"),
                 {QStringLiteral(RELOGIO_WINDOW_SHOT), QStringLiteral("--name"), title, QStringLiteral("--out"),
                  shot, QStringLiteral("--timeout"), QString::number(seconds)});
    if (!waiter.waitForFinished((seconds + 30) * 1000) || waiter.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "no window \"" << title.toStdString() << "\" showing both clocks ticking";
    return ::testing::AssertionSuccess();
}

/// The saved window has the server layout's client size and is drawn (far more than a plain
/// background's colours); it is kept as `copy`, beside the test binary, for a person to look at.
inline void checkServerLayoutShot(const QString& shot, const QString& copy) {
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(476, 337));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    QFile::remove(copy);
    QFile::copy(shot, copy);
}

} // namespace relogio::testing
