// Statements and pipelines on the connection, under its lock, their results decoded.
#include "DatabaseConnection.h"

#include "Error.h"
#include "SqlText.h"

#include <QDateTime>
#include <charconv>
#include <libpq-fe.h>
#include <optional>

namespace relogio::services {

namespace {

using Clock = DatabaseSession::Clock;
using Deadline = DatabaseSession::Deadline;
using Wait = DatabaseSession::Wait;

// std::to_chars with no precision argument writes the shortest text that reads back to the same
// value, and 64 characters hold any float or double in that form.
template <typename Number> QByteArray shortestText(Number number) {
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
    return QByteArray(text, written.ptr - text);
}

// Gives booleans, dates, times and floating numbers a fixed text form. Every other type yields a
// null QByteArray, which parameterValues takes as the cue to encode toString() in the client
// encoding instead.
QByteArray variantText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::QDateTime:
        // The date-time goes as its own fields with milliseconds and no zone offset, so the server
        // reads it in the session's time zone.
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

// The search is linear and ignores case, so on duplicate names the first match wins. An empty
// column list gives -1.
int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DatabaseConnection::DatabaseConnection(ConnectionSettings settings) : session_(std::move(settings)) {}

DatabaseConnection::~DatabaseConnection() = default;

// Only a sound session, one that is open with CONNECTION_OK, is left as it is. A session that is
// open but broken is opened again.
void DatabaseConnection::connect() {
    std::lock_guard lock(mutex_);
    if (session_.isSound())
        return;
    session_.open(Clock::now() + settings().connectTimeout);
}

void DatabaseConnection::disconnect() {
    std::lock_guard lock(mutex_);
    session_.close();
}

bool DatabaseConnection::connected() const {
    std::lock_guard lock(mutex_);
    return session_.isOpen();
}

// connect() returns early when already sound, so setConnected(true) on a working connection does
// nothing.
void DatabaseConnection::setConnected(bool value) {
    if (value)
        connect();
    else
        disconnect();
}

QString DatabaseConnection::clientEncoding() const {
    std::lock_guard lock(mutex_);
    return session_.clientEncoding();
}

// The server's message is decoded in the session's encoding. When it is empty, libpq's message is
// used, but only while the session is open. dropIfBroken runs before the error kind is chosen, so
// a broken session counts as lost and the next statement reopens it.
void DatabaseConnection::raiseFailure(const PGresult* result) {
    const char* serverMessage = result ? PQresultErrorMessage(result) : "";
    QString message = session_.encoding().decode(serverMessage, int(qstrlen(serverMessage))).trimmed();
    if (message.isEmpty() && session_.isOpen())
        message = session_.libpqMessage();
    session_.dropIfBroken();
    // A connection that broke under the statement is gone; one still open had the statement refused.
    throw Error(message, session_.isOpen() ? ErrorKind::StatementRefused : ErrorKind::ConnectionLost);
}

// PQgetisnull keeps SQL NULL apart from empty text: a row holding NULL and '' reads as {nullopt,
// ""}. Values are decoded by their length from PQgetlength.
ResultSet DatabaseConnection::readResult(const PGresult* result) const {
    ResultSet set;
    const int columns = PQnfields(result);
    const int rows = PQntuples(result);
    for (int c = 0; c < columns; ++c) {
        const char* name = PQfname(result, c);
        set.columns << session_.encoding().decode(name, int(qstrlen(name)));
    }
    set.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
        set.rows[r].reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                set.rows[r].emplace_back(std::nullopt);
            else
                set.rows[r].emplace_back(
                    session_.encoding().decode(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
    }
    return set;
}

// The returned pointers point into storage, so storage must outlive the send call. Reserving first
// stops push_back from reallocating while pointers are being taken.
std::vector<const char*> DatabaseConnection::parameterValues(const std::vector<QVariant>& parameters,
                                                             std::vector<QByteArray>& storage) const {
    storage.reserve(storage.size() + parameters.size());
    std::vector<const char*> values;
    for (const QVariant& v : parameters) {
        // libpq sends a null pointer as SQL NULL.
        if (!v.isValid() || v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        QByteArray special = variantText(v);
        // Only a null result from variantText means that no special form exists, so the fallback
        // never replaces a special form.
        storage.push_back(special.isNull() ? session_.encoding().encode(v.toString()) : special);
        values.push_back(storage.back().constData());
    }
    return values;
}

// One deadline covers everything: a reconnect in requireOpen, the send and every wait. Time spent
// reconnecting therefore counts against the statement's bound.
ResultSet DatabaseConnection::execute(const QString& sql, const std::vector<QVariant>& parameters,
                                      std::optional<std::chrono::milliseconds> timeout) {
    std::lock_guard lock(mutex_);
    const std::chrono::milliseconds bound = timeout.value_or(settings().statementTimeout);
    const Deadline deadline = Clock::now() + bound;
    session_.requireOpen(deadline);
    PGconn* const conn = session_.handle();
    const QByteArray text = session_.encoding().encode(sql);
    int sent = 0;
    // PQsendQuery uses the simple protocol, which accepts several statements in one text.
    // PQsendQueryParams uses the extended protocol, which takes one statement.
    if (parameters.empty()) {
        sent = PQsendQuery(conn, text.constData());
    } else {
        std::vector<QByteArray> storage;
        const std::vector<const char*> values = parameterValues(parameters, storage);
        sent = PQsendQueryParams(conn, text.constData(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    }
    // With no result to read from, raiseFailure reports libpq's own message.
    if (!sent)
        raiseFailure(nullptr);
    // As PQexec: the last result counts; after a failure the server runs nothing more of the text.
    PgResultPtr last;
    // abandon() always throws, so the loop only continues once a result is ready.
    for (;;) {
        if (session_.awaitResult(deadline) == Wait::TimedOut)
            session_.abandon(bound);
        PgResultPtr result(PQgetResult(conn));
        if (!result)
            break;
        // Once the last kept result is a fatal error, any later results are dropped, so that error
        // is the one reported.
        if (last && PQresultStatus(last.get()) == PGRES_FATAL_ERROR)
            continue;
        last = std::move(result);
    }
    // When no result arrived at all, last is null. libpq reports PGRES_FATAL_ERROR for a null
    // result, so raiseFailure runs with libpq's message.
    const ExecStatusType status = PQresultStatus(last.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raiseFailure(last.get());
    return readResult(last.get());
}

// A pipeline always runs under statementTimeout, with one deadline for all of its steps. An empty
// list returns after requireOpen, so it may still reconnect.
std::vector<ResultSet> DatabaseConnection::executePipeline(const std::vector<PipelineStep>& steps) {
    std::lock_guard lock(mutex_);
    const std::chrono::milliseconds bound = settings().statementTimeout;
    const Deadline deadline = Clock::now() + bound;
    session_.requireOpen(deadline);
    PGconn* const conn = session_.handle();
    if (steps.empty())
        return {};
    if (!PQenterPipelineMode(conn))
        raiseFailure(nullptr);

    // The extended protocol of a pipeline takes one statement per message: a step's text of several
    // statements goes as several, and, as with execute(), the last one's rows are the step's.
    std::vector<int> messagesOfStep;
    // Holds libpq's message from the first step that failed to send. Sending stops there, but the
    // steps already sent are still synced and read.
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
            // Statements are split only when they have no parameters. A step with parameters goes
            // as a single message, and with an empty split the whole text also goes as one
            // message.
            if (step.parameters.empty()) {
                const QStringList pieces = splitStatements(step.sql);
                if (!pieces.isEmpty())
                    texts = pieces;
            }
            // The reading loop uses this count to know how many terminating nulls close the step.
            // For example, "A; B" counts as 2 messages, and the step's ResultSet comes from B.
            messages = static_cast<int>(texts.size());
            sent = 1;
            // Because of the short-circuit, no later piece is sent once one send fails.
            for (const QString& text : texts) {
                const QByteArray bytes = session_.encoding().encode(text);
                sent = sent && PQsendQueryParams(conn, bytes.constData(), count, nullptr, values.data(),
                                                 nullptr, nullptr, 0);
            }
            break;
        }
        case PipelineStep::Kind::Prepare:
            // Passing no parameter types lets the server infer them from the text.
            sent = PQsendPrepare(conn, session_.encoding().encode(step.name).constData(),
                                 session_.encoding().encode(step.sql).constData(), 0, nullptr);
            break;
        case PipelineStep::Kind::ExecutePrepared:
            sent = PQsendQueryPrepared(conn, session_.encoding().encode(step.name).constData(), count,
                                       values.data(), nullptr, nullptr, 0);
            break;
        }
        if (!sent) {
            sendFailure = session_.libpqMessage();
            break;
        }
        messagesOfStep.push_back(messages);
    }
    // The sync goes out even after a send failure, so that the reading loop still meets the
    // PGRES_PIPELINE_SYNC marker that ends it.
    if (!PQpipelineSync(conn) && sendFailure.isEmpty())
        sendFailure = session_.libpqMessage();

    // Results come per message, each followed by a null, and the sync's marker closes the pipeline.
    std::vector<ResultSet> sets;
    std::optional<QString> failure;
    std::size_t step = 0;
    int messageInStep = 0;
    PgResultPtr stepResult;
    for (;;) {
        // abandon() throws; its drain is what takes the session out of pipeline mode.
        if (session_.awaitResult(deadline) == Wait::TimedOut)
            session_.abandon(bound);
        PgResultPtr result(PQgetResult(conn));
        // A dead connection sends no sync marker, so reading stops here. A server error that was
        // already recorded takes precedence over libpq's message.
        if (PQstatus(conn) == CONNECTION_BAD) {
            if (!failure)
                failure = session_.libpqMessage();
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
        // Messages after a server error come back as PGRES_PIPELINE_ABORTED and are skipped. Their
        // nulls are still counted in the branch above.
        if (status == PGRES_PIPELINE_ABORTED || failure)
            continue;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
            const char* serverMessage = PQresultErrorMessage(result.get());
            failure = session_.encoding().decode(serverMessage, int(qstrlen(serverMessage))).trimmed();
            if (failure->isEmpty())
                failure = session_.libpqMessage();
            continue;
        }
        // Each successful result replaces the previous one, so a step of several statements keeps
        // the last one's rows.
        stepResult = std::move(result);
    }
    // Pipeline mode is left only while the connection is OK.
    if (conn && PQstatus(conn) == CONNECTION_OK)
        PQexitPipelineMode(conn);
    // As in raiseFailure, a broken session is dropped before the error kind is chosen.
    session_.dropIfBroken();
    const ErrorKind kind = session_.isOpen() ? ErrorKind::StatementRefused : ErrorKind::ConnectionLost;
    // A server failure is reported ahead of a send failure, and the partial sets are discarded.
    if (failure)
        throw Error(*failure, kind);
    if (!sendFailure.isEmpty())
        throw Error(sendFailure, kind);
    return sets;
}

} // namespace relogio::services
