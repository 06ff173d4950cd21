#include "Database.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <thread>
#ifdef _WIN32
#include <winsock2.h>
#define poll WSAPoll
#else
#include <poll.h>
#include <sys/stat.h>
#endif

namespace relogio::services {

namespace {

using Clock = std::chrono::steady_clock;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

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

template <typename Number> QByteArray shortestText(Number number) {
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
    return QByteArray(text, written.ptr - text);
}

QByteArray variantText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    // The shortest text that reads back to the same number: 0.1 goes as "0.1", not 0.10000000000000001.
    case QMetaType::Double: return shortestText(value.toDouble());
    case QMetaType::Float: return shortestText(value.toFloat());
    default: return {};
    }
}

} // namespace

void PgConnFinish::operator()(pg_conn* connection) const {
    PQfinish(connection);
}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DatabaseConnection::DatabaseConnection(ConnectionSettings settings) : settings_(std::move(settings)) {}

DatabaseConnection::~DatabaseConnection() = default;

void DatabaseConnection::connect() {
    std::lock_guard lock(mutex_);
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
        return;
    open(Clock::now() + settings_.connectTimeout);
}

void DatabaseConnection::open(Deadline deadline) {
    close();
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
        throw Error(clientMessage(PQerrorMessage(conn.get())));
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED)
            throw Error(clientMessage(PQerrorMessage(conn.get())));
        const bool reading = polling == PGRES_POLLING_READING;
        if (waitSocket(PQsocket(conn.get()), reading, !reading, deadline) == SocketWait::TimedOut) {
            // The words libpq itself uses when its connect_timeout expires.
            throw Error(QStringLiteral("connection to server at \"%1\", port %2 failed: timeout expired")
                            .arg(settings_.host)
                            .arg(settings_.port));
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

void DatabaseConnection::close() {
    conn_.reset();
}

void DatabaseConnection::disconnect() {
    std::lock_guard lock(mutex_);
    close();
    lost_ = false;
}

bool DatabaseConnection::connected() const {
    std::lock_guard lock(mutex_);
    return conn_ != nullptr;
}

void DatabaseConnection::setConnected(bool value) {
    if (value)
        connect();
    else
        disconnect();
}

QString DatabaseConnection::clientEncoding() const {
    std::lock_guard lock(mutex_);
    return conn_ ? QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(conn_.get()))) : QString();
}

bool DatabaseConnection::sessionEndedWhileIdle() {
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

void DatabaseConnection::requireOpen(Deadline deadline) {
    if (conn_ && sessionEndedWhileIdle()) {
        // As libpq's reset: the same settings, a new session, within this statement's time.
        close();
        lost_ = true;
    }
    if (conn_.get())
        return;
    if (!lost_)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    open(deadline);
}

DatabaseConnection::Wait DatabaseConnection::awaitResult(Deadline deadline) {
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

bool DatabaseConnection::drain(Deadline deadline) {
    for (;;) {
        if (awaitResult(deadline) == Wait::TimedOut)
            return false;
        ResultPtr result(PQgetResult(conn_.get()));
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

void DatabaseConnection::abandon(std::chrono::milliseconds timeout) {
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
    if (!drain(Clock::now() + settings_.cancelGrace)) {
        close();
        lost_ = true;
    }
    throw Error(QStringLiteral("O banco de dados não respondeu em %1 ms.").arg(timeout.count()));
}

void DatabaseConnection::dropIfBroken() {
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_BAD) {
        close();
        lost_ = true;
    }
}

void DatabaseConnection::raiseFailure(const PGresult* result) {
    const char* serverMessage = result ? PQresultErrorMessage(result) : "";
    QString message = encoding_.decode(serverMessage, int(qstrlen(serverMessage))).trimmed();
    if (message.isEmpty() && conn_)
        message = clientMessage(PQerrorMessage(conn_.get()));
    dropIfBroken();
    throw Error(message);
}

ResultSet DatabaseConnection::readResult(const PGresult* result) const {
    ResultSet set;
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    for (int c = 0; c < columns; ++c) {
        const char* name = PQfname(result, c);
        set.columns << encoding_.decode(name, int(qstrlen(name)));
    }
    set.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
        set.rows[r].reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                set.rows[r].emplace_back(std::nullopt);
            else
                set.rows[r].emplace_back(
                    encoding_.decode(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
    }
    return set;
}

std::vector<const char*> DatabaseConnection::parameterValues(const std::vector<QVariant>& parameters,
                                                             std::vector<QByteArray>& storage) const {
    storage.reserve(storage.size() + parameters.size());
    std::vector<const char*> values;
    for (const QVariant& v : parameters) {
        if (!v.isValid() || v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        QByteArray special = variantText(v);
        storage.push_back(special.isNull() ? encoding_.encode(v.toString()) : special);
        values.push_back(storage.back().constData());
    }
    return values;
}

ResultSet DatabaseConnection::execute(const QString& sql, const std::vector<QVariant>& parameters,
                                      std::optional<std::chrono::milliseconds> timeout) {
    std::lock_guard lock(mutex_);
    const std::chrono::milliseconds bound = timeout.value_or(settings_.statementTimeout);
    const Deadline deadline = Clock::now() + bound;
    requireOpen(deadline);
    const QByteArray text = encoding_.encode(sql);
    int sent = 0;
    if (parameters.empty()) {
        sent = PQsendQuery(conn_.get(), text.constData());
    } else {
        std::vector<QByteArray> storage;
        const std::vector<const char*> values = parameterValues(parameters, storage);
        sent = PQsendQueryParams(conn_.get(), text.constData(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    }
    if (!sent)
        raiseFailure(nullptr);
    // As PQexec: the last result counts; after a failure the server runs nothing more of the text.
    ResultPtr last;
    for (;;) {
        if (awaitResult(deadline) == Wait::TimedOut)
            abandon(bound);
        ResultPtr result(PQgetResult(conn_.get()));
        if (!result)
            break;
        if (last && PQresultStatus(last.get()) == PGRES_FATAL_ERROR)
            continue;
        last = std::move(result);
    }
    const ExecStatusType status = PQresultStatus(last.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raiseFailure(last.get());
    return readResult(last.get());
}

std::vector<ResultSet> DatabaseConnection::executePipeline(const std::vector<PipelineStep>& steps) {
    std::lock_guard lock(mutex_);
    const std::chrono::milliseconds bound = settings_.statementTimeout;
    const Deadline deadline = Clock::now() + bound;
    requireOpen(deadline);
    if (steps.empty())
        return {};
    if (!PQenterPipelineMode(conn_.get()))
        raiseFailure(nullptr);

    // The extended protocol of a pipeline takes one statement per message: a step's text of several
    // statements goes as several, and, as with execute(), the last one's rows are the step's.
    std::vector<int> messagesOfStep;
    QString sendFailure;
    for (const PipelineStep& step : steps) {
        std::vector<QByteArray> storage;
        const std::vector<const char*> values = parameterValues(step.parameters, storage);
        const int count = static_cast<int>(values.size());
        int sent = 0;
        int messages = 1;
        switch (step.kind) {
        case PipelineStep::Kind::Statement: {
            QStringList texts{step.sql};
            if (step.parameters.empty()) {
                const QStringList pieces = splitStatements(step.sql);
                if (!pieces.isEmpty())
                    texts = pieces;
            }
            messages = static_cast<int>(texts.size());
            sent = 1;
            for (const QString& text : texts) {
                const QByteArray bytes = encoding_.encode(text);
                sent = sent && PQsendQueryParams(conn_.get(), bytes.constData(), count, nullptr,
                                                 values.data(), nullptr, nullptr, 0);
            }
            break;
        }
        case PipelineStep::Kind::Prepare:
            sent = PQsendPrepare(conn_.get(), encoding_.encode(step.name).constData(),
                                 encoding_.encode(step.sql).constData(), 0, nullptr);
            break;
        case PipelineStep::Kind::ExecutePrepared:
            sent = PQsendQueryPrepared(conn_.get(), encoding_.encode(step.name).constData(), count,
                                       values.data(), nullptr, nullptr, 0);
            break;
        }
        if (!sent) {
            sendFailure = clientMessage(PQerrorMessage(conn_.get()));
            break;
        }
        messagesOfStep.push_back(messages);
    }
    if (!PQpipelineSync(conn_.get()) && sendFailure.isEmpty())
        sendFailure = clientMessage(PQerrorMessage(conn_.get()));

    // Results come per message, each followed by a null, and the sync's marker closes the pipeline.
    std::vector<ResultSet> sets;
    std::optional<QString> failure;
    std::size_t step = 0;
    int messageInStep = 0;
    ResultPtr stepResult;
    for (;;) {
        if (awaitResult(deadline) == Wait::TimedOut)
            abandon(bound);
        ResultPtr result(PQgetResult(conn_.get()));
        if (PQstatus(conn_.get()) == CONNECTION_BAD) {
            if (!failure)
                failure = clientMessage(PQerrorMessage(conn_.get()));
            break;
        }
        if (!result) {
            // One message's results are over.
            if (step < messagesOfStep.size() && ++messageInStep == messagesOfStep[step]) {
                if (!failure)
                    sets.push_back(readResult(stepResult.get()));
                stepResult.reset();
                messageInStep = 0;
                ++step;
            }
            continue;
        }
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_PIPELINE_ABORTED || failure)
            continue;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
            const char* serverMessage = PQresultErrorMessage(result.get());
            failure = encoding_.decode(serverMessage, int(qstrlen(serverMessage))).trimmed();
            if (failure->isEmpty())
                failure = clientMessage(PQerrorMessage(conn_.get()));
            continue;
        }
        stepResult = std::move(result);
    }
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
        PQexitPipelineMode(conn_.get());
    dropIfBroken();
    if (failure)
        throw Error(*failure);
    if (!sendFailure.isEmpty())
        throw Error(sendFailure);
    return sets;
}

// --- Query ----------------------------------------------------------------------------------

void Query::setSql(const QString& sql) {
    close();
    QStringList names;
    std::tie(translated_, names) = translateNamedParameters(sql);
    params_.clear();
    for (const QString& name : names)
        params_.emplace_back(name, QVariant());
}

bool Query::setParam(const QString& name, const QVariant& value) {
    for (auto& p : params_) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return true;
        }
    }
    return false;
}

DatabaseConnection& Query::requireConnection() const {
    if (!connection_)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    return *connection_;
}

std::vector<QVariant> Query::orderedValues() const {
    std::vector<QVariant> values;
    for (const auto& p : params_)
        values.push_back(p.second);
    return values;
}

void Query::open() {
    close();
    result_ = requireConnection().execute(translated_, orderedValues(), timeout_);
    open_ = true;
    row_ = 0;
}

void Query::execute() {
    close();
    requireConnection().execute(translated_, orderedValues(), timeout_);
}

void Query::close() {
    result_ = ResultSet();
    open_ = false;
    row_ = 0;
}

const std::optional<QString>& Query::field(const QString& name) const {
    const int column = result_.columnIndex(name);
    if (!open_ || column < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    if (eof())
        throw Error(QStringLiteral("Nenhum registro para o campo %1.").arg(name));
    return result_.rows[row_][column];
}

QString Query::fieldAsString(const QString& name) const {
    return field(name).value_or(QString());
}

TDateTime Query::fieldAsDateTime(const QString& name) const {
    const std::optional<QString>& value = field(name);
    return value ? parseTimestampText(*value) : 0.0;
}

qint64 Query::fieldAsInteger(const QString& name) const {
    const std::optional<QString>& value = field(name);
    if (!value)
        return 0;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(*value));
    return number;
}

} // namespace relogio::services
