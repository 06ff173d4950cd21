#pragma once
// A virtual X display for the end-to-end tests: Xvfb on a display number it picks itself, ended with
// the object.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace relogio::testing {

class VirtualDisplay {
public:
    /// Starts Xvfb; returns ":N", or an empty text when it did not start.
    QString start() {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1024x768x24")});
        if (!xvfb.waitForStarted(10000))
            return {};
        QByteArray out;
        while (!out.contains('\n') && xvfb.waitForReadyRead(20000))
            out += xvfb.readAllStandardOutput();
        const QString number = QString::fromLatin1(out).trimmed();
        return number.isEmpty() ? QString() : u':' + number;
    }

    ~VirtualDisplay() { endProcess(xvfb); }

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
    QProcess xvfb;
};

} // namespace relogio::testing
