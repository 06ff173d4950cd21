// bench/latency-proxy.py in front of a test server: a slower round trip, or a server gone silent.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#ifndef RELOGIO_LATENCY_PROXY
#error "RELOGIO_LATENCY_PROXY must name bench/latency-proxy.py"
#endif

namespace relogio::testing {

/// bench/latency-proxy.py in front of a PostgreSQL server on loopback: a round trip through it costs
/// `roundTripMs` more, and it can be made to stop answering while keeping its sockets open.
class LatencyProxy {
public:
    enum class Silence { Drop, Hold };

    LatencyProxy(int targetPort, int roundTripMs, Silence silence = Silence::Drop,
                 bool silentFromStart = false) {
        const QString mode = silence == Silence::Drop ? QStringLiteral("drop") : QStringLiteral("hold");
        QStringList arguments{QStringLiteral(RELOGIO_LATENCY_PROXY),
                              QStringLiteral("--port"),
                              QStringLiteral("0"),
                              QStringLiteral("--target-port"),
                              QString::number(targetPort),
                              QStringLiteral("--up-delay-ms"),
                              QString::number(roundTripMs / 2),
                              QStringLiteral("--down-delay-ms"),
                              QString::number(roundTripMs - roundTripMs / 2),
                              QStringLiteral("--blackhole-mode"),
                              mode,
                              QStringLiteral("--blackhole"),
                              silentFromStart ? mode : QStringLiteral("off")};
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("python3"), arguments);
        if (!process_.waitForStarted(10000))
            throw std::runtime_error("python3 did not start the latency proxy");
        static const QRegularExpression ready(QStringLiteral("listening 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray out;
        while (port_ == 0) {
            if (!process_.waitForReadyRead(10000))
                throw std::runtime_error("the latency proxy did not say where it listens");
            out += process_.readAllStandardOutput();
            const QRegularExpressionMatch m = ready.match(QString::fromLatin1(out));
            if (m.hasMatch())
                port_ = m.captured(1).toInt();
        }
    }
    ~LatencyProxy() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    int port() const { return port_; }
    /// The proxy stops forwarding (the way chosen at construction) or forwards again.
    void silence() { signal(SIGUSR1); }
    void speak() { signal(SIGUSR2); }

private:
    void signal(int number) {
        ::kill(static_cast<pid_t>(process_.processId()), number);
        // The proxy's event loop takes the signal on its next turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    QProcess process_;
    int port_ = 0;
};

} // namespace relogio::testing
