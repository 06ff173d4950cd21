// The libpq session: connect, bounded waits on the socket, cancel at the deadline, reopen.
#include "DatabaseSession.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <winsock2.h>
#define poll WSAPoll
#else
#include <poll.h>
#include <sys/stat.h>
#endif

namespace relogio::services {

namespace {

using Clock = DatabaseSession::Clock;

enum class SocketWait { Ready, TimedOut };

// Waits until the socket can be read (or written) or the deadline passes. A failed wait counts as ready:
// libpq's next call on the socket meets the failure and reports it.
SocketWait waitSocket(int socket, bool forRead, bool forWrite, Clock::time_point deadline) {
    if (socket < 0)
        return SocketWait::Ready;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return SocketWait::TimedOut;
        pollfd fd{};
        fd.fd = socket;
        fd.events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<qint64>(left.count(), 60000)));
        if (ready > 0)
            return SocketWait::Ready;
        if (ready < 0 && errno != EINTR)
            return SocketWait::Ready;
    }
}

// libpq fills every setting it is not given from PG* environment variables (PGHOSTADDR, PGPASSWORD,
// PGSSLMODE, …) and sends PGTZ, PGDATESTYLE and PGGEQO to the server as session settings, which would
// move the database clock the program shows. The connection's settings are all it may use, so these
// variables are hidden from libpq while it connects, and put back afterwards. Windows' environment
// ignores letter case (getenv("PGTZ") finds a variable set as pgtz), so there the prefix does too.
class LibpqEnvironmentHidden {
public:
    LibpqEnvironmentHidden() : lock_(mutex()) {
#ifdef _WIN32
        constexpr Qt::CaseSensitivity prefixCase = Qt::CaseInsensitive;
#else
        constexpr Qt::CaseSensitivity prefixCase = Qt::CaseSensitive;
#endif
        for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
            if (name.startsWith(QLatin1String("PG"), prefixCase)) {
                const QByteArray key = name.toLocal8Bit();
                saved_.emplace_back(key, qgetenv(key.constData()));
                qunsetenv(key.constData());
            }
        }
    }
    ~LibpqEnvironmentHidden() {
        for (const auto& [key, value] : saved_)
            qputenv(key.constData(), value);
    }
    LibpqEnvironmentHidden(const LibpqEnvironmentHidden&) = delete;
    LibpqEnvironmentHidden& operator=(const LibpqEnvironmentHidden&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> lock_;
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

// What keeps libpq from reading the password file `path`, in the words the user is shown; empty when
// nothing does. libpq passes over such a file in silence (or with a warning on the error stream) and then
// fails with a bare "no password supplied", which names neither the file nor its fault.
QString passwordFileProblem(const QString& path) {
    const QString named = QStringLiteral("Arquivo de senha \"%1\"").arg(QDir::toNativeSeparators(path));
#ifdef _WIN32
    // On Windows libpq checks no permissions: the user's profile folder protects the file.
    const QFileInfo info(path);
    if (!info.exists())
        return named + QStringLiteral(" não encontrado.");
    if (!info.isFile())
        return named + QStringLiteral(" não é um arquivo comum.");
#else
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return named + QStringLiteral(" não encontrado.");
        return named +
               QStringLiteral(" não pode ser lido (%1).").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(status.st_mode))
        return named + QStringLiteral(" não é um arquivo comum.");
    // libpq's own rule: any access for the group or others and the file is not used.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return named + QStringLiteral(" pode ser acessado por outros usuários; as permissões devem ser "
                                      "u=rw (0600) ou menos.");
    }
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return named + QStringLiteral(" não pode ser lido (%1).").arg(file.errorString());
    return {};
}

// libpq's messages end in a line break that means nothing to a message box.
QString clientMessage(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

} // namespace

QString noConnectionMessage() {
    return QStringLiteral("Sem conexão com o banco de dados.");
}

void PgConnFinish::operator()(pg_conn* connection) const {
    PQfinish(connection);
}

void PgResultClear::operator()(pg_result* result) const {
    PQclear(result);
}

DatabaseSession::DatabaseSession(ConnectionSettings settings) : settings_(std::move(settings)) {}

void DatabaseSession::open(Deadline deadline) {
    conn_.reset();
    const QByteArray host = settings_.host.toUtf8();
    const QByteArray port = QByteArray::number(settings_.port);
    const QByteArray database = settings_.database.toUtf8();
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    const QByteArray passfile = settings_.passwordFile.toUtf8();
    const QByteArray encoding = settings_.clientCharset.toUtf8();
    // libpq's own bound moves it on to the next address of a host; ours bounds the whole connect.
    const auto timeoutSeconds = std::chrono::ceil<std::chrono::seconds>(settings_.connectTimeout).count();
    const QByteArray connectTimeout = QByteArray::number(std::max<qint64>(timeoutSeconds, 1));
    const QByteArray idle = QByteArray::number(settings_.keepalivesIdleSeconds);
    const QByteArray interval = QByteArray::number(settings_.keepalivesIntervalSeconds);
    const QByteArray count = QByteArray::number(settings_.keepalivesCount);
    std::vector<const char*> keys{"host", "port", "dbname", "user", "client_encoding",
                                  // Dates come back as yyyy-mm-dd whatever the server's DateStyle is.
                                  "options", "application_name", "connect_timeout", "keepalives",
                                  "keepalives_idle", "keepalives_interval", "keepalives_count"};
    std::vector<const char*> values{host.constData(), port.constData(),           database.constData(),
                                    user.constData(), encoding.constData(),       "-c DateStyle=ISO",
                                    "relogio",        connectTimeout.constData(), "1",
                                    idle.constData(), interval.constData(),       count.constData()};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    if (!passfile.isEmpty()) {
        keys.push_back("passfile");
        values.push_back(passfile.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    if (!passfile.isEmpty()) {
        if (const QString problem = passwordFileProblem(settings_.passwordFile); !problem.isEmpty())
            throw Error(problem);
    }

    const LibpqEnvironmentHidden hidden;
    PgConnPtr conn(PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn)
        throw Error(QStringLiteral("Sem memória para a conexão com o banco de dados."));
    if (PQstatus(conn.get()) == CONNECTION_BAD)
        throw Error(clientMessage(PQerrorMessage(conn.get())), ErrorKind::ConnectionLost);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED) {
            QString message = clientMessage(PQerrorMessage(conn.get()));
            // libpq says only that it had no password: the file it looked in had no line for this server.
            if (password.isEmpty() && !passfile.isEmpty() && PQconnectionNeedsPassword(conn.get()))
                message += QStringLiteral(" (o arquivo de senha \"%1\" não tem uma linha para o servidor %2, "
                                          "porta %3, banco %4 e usuário %5)")
                               .arg(settings_.passwordFile, settings_.host)
                               .arg(settings_.port)
                               .arg(settings_.database, settings_.user);
            throw Error(message, ErrorKind::ConnectionLost);
        }
        const bool reading = polling == PGRES_POLLING_READING;
        if (waitSocket(PQsocket(conn.get()), reading, !reading, deadline) == SocketWait::TimedOut) {
            // The words libpq itself uses when its connect_timeout expires.
            throw Error(QStringLiteral("connection to server at \"%1\", port %2 failed: timeout expired")
                            .arg(settings_.host)
                            .arg(settings_.port),
                        ErrorKind::ConnectionLost);
        }
        polling = PQconnectPoll(conn.get());
    }
    // NOTICEs belong to the server's log, not to the program's error stream.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    const QString confirmed = QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(conn.get())));
    std::optional<ClientEncoding> confirmedEncoding = ClientEncoding::named(confirmed);
    if (!confirmedEncoding)
        throw Error(QStringLiteral("Codificação de caracteres não suportada: %1").arg(confirmed));
    // Statements are sent without blocking, so that each wait for the server has a deadline.
    if (PQsetnonblocking(conn.get(), 1) != 0)
        throw Error(clientMessage(PQerrorMessage(conn.get())));
    conn_ = std::move(conn);
    lost_ = false;
    // Made once per connect.
    encoding_ = std::move(*confirmedEncoding);
}

void DatabaseSession::close() {
    conn_.reset();
    lost_ = false;
}

void DatabaseSession::lose() {
    conn_.reset();
    lost_ = true;
}

bool DatabaseSession::isSound() const {
    return conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
}

QString DatabaseSession::clientEncoding() const {
    return conn_ ? QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(conn_.get()))) : QString();
}

QString DatabaseSession::libpqMessage() const {
    return clientMessage(PQerrorMessage(conn_.get()));
}

bool DatabaseSession::sessionEndedWhileIdle() {
    // A server restarted (or a session ended) by someone else leaves its farewell and the closed socket
    // waiting here; the statement would be sent into it and fail. Reading what waits, without waiting,
    // shows the end. A few rounds at most: an idle session is sent little (notices, parameter changes).
    for (int round = 0; round < 8; ++round) {
        // Checked before it goes into pollfd, whose socket field is unsigned on Windows.
        const int socket = PQsocket(conn_.get());
        if (socket < 0)
            return true;
        pollfd fd{};
        fd.fd = socket;
        fd.events = POLLIN;
        if (::poll(&fd, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(conn_.get()))
            break;
        // Lets libpq take in what it read (a message that arrives while idle is handled as a notice).
        PQisBusy(conn_.get());
        if (PQstatus(conn_.get()) == CONNECTION_BAD)
            break;
    }
    return PQstatus(conn_.get()) == CONNECTION_BAD;
}

void DatabaseSession::requireOpen(Deadline deadline) {
    // As libpq's reset: the same settings, a new session, within this statement's time.
    if (conn_ && sessionEndedWhileIdle())
        lose();
    if (conn_.get())
        return;
    if (!lost_)
        throw Error(noConnectionMessage(), ErrorKind::ConnectionLost);
    open(deadline);
}

DatabaseSession::Wait DatabaseSession::awaitResult(Deadline deadline) {
    for (;;) {
        const int flushing = PQflush(conn_.get());
        if (flushing < 0)
            return Wait::Ready; // the failure is in the connection; PQgetResult reports it
        if (flushing == 0 && !PQisBusy(conn_.get()))
            return Wait::Ready;
        if (waitSocket(PQsocket(conn_.get()), true, flushing == 1, deadline) == SocketWait::TimedOut)
            return Wait::TimedOut;
        if (!PQconsumeInput(conn_.get()))
            return Wait::Ready;
    }
}

bool DatabaseSession::drain(Deadline deadline) {
    for (;;) {
        if (awaitResult(deadline) == Wait::TimedOut)
            return false;
        PgResultPtr result(PQgetResult(conn_.get()));
        if (PQstatus(conn_.get()) == CONNECTION_BAD)
            return false;
        if (PQpipelineStatus(conn_.get()) == PQ_PIPELINE_OFF) {
            if (!result)
                return true;
        } else if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) {
            return PQexitPipelineMode(conn_.get()) == 1;
        }
    }
}

void DatabaseSession::abandon(std::chrono::milliseconds timeout) {
    // The cancel request opens a connection of its own and waits for the server to close it, which a
    // silent server never does: it runs on a thread that nobody waits for.
    if (PGcancel* cancel = PQgetCancel(conn_.get())) {
        std::thread([cancel] {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }).detach();
    }
    // A server that is only slow confirms the cancel at once and the session goes on; a silent one
    // costs the session, which the next statement opens anew.
    if (!drain(Clock::now() + settings_.cancelGrace))
        lose();
    throw Error(QStringLiteral("O banco de dados não respondeu em %1 ms.").arg(timeout.count()),
                ErrorKind::ConnectionLost);
}

void DatabaseSession::dropIfBroken() {
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_BAD)
        lose();
}

} // namespace relogio::services
