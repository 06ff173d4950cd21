// The database connection: statements, pipelines and results, one statement at a time.
#pragma once

#include "DatabaseSession.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

struct pg_result;

namespace relogio::services {

/// One statement of a pipeline (see DatabaseConnection::executePipeline).
struct PipelineStep {
    enum class Kind { Statement, Prepare, ExecutePrepared } kind = Kind::Statement;
    QString sql;                      // Statement and Prepare: text with $1, $2, ...
    QString name;                     // Prepare and ExecutePrepared: the prepared statement's name
    std::vector<QVariant> parameters; // Statement and ExecutePrepared

    /// A statement with its parameters ($1, $2, … in the text).
    static PipelineStep statement(QString sql, std::vector<QVariant> parameters = {}) {
        return {Kind::Statement, std::move(sql), QString(), std::move(parameters)};
    }
    /// The statement prepared under the name (empty: the unnamed one, replaced by the next).
    static PipelineStep prepare(QString name, QString sql) {
        return {Kind::Prepare, std::move(sql), std::move(name), {}};
    }
    /// The prepared statement of that name run with the parameters.
    static PipelineStep executePrepared(QString name, std::vector<QVariant> parameters) {
        return {Kind::ExecutePrepared, QString(), std::move(name), std::move(parameters)};
    }
};

/// The rows of a finished statement, already decoded from the client encoding.
class ResultSet {
public:
    QStringList columns;
    std::vector<std::vector<std::optional<QString>>> rows; ///< nullopt is SQL NULL
    /// The index of a column by name (without regard to case), or -1.
    int columnIndex(const QString& name) const;
};

/// A PostgreSQL connection over libpq. Every use of it is serialised by its own lock, so two threads may
/// share it without their statements overlapping. Its session (DatabaseSession) takes nothing from
/// libpq's PG* environment variables: its settings are the whole of what it connects with.
class DatabaseConnection {
public:
    explicit DatabaseConnection(ConnectionSettings settings);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    const ConnectionSettings& settings() const { return session_.settings(); }

    /// Opens the connection with the settings, within connectTimeout; raises Error with libpq's message
    /// when it fails.
    void connect();
    /// Closes the connection; the settings stay for the next connect.
    void disconnect();
    bool connected() const;
    /// Connects or disconnects as asked; nothing happens when it already is so.
    void setConnected(bool value);

    /// Runs one statement whose parameters are $1, $2, … (invalid or null QVariants are SQL NULL).
    /// Without parameters the text may hold several statements. Raises Error with the server's message.
    /// The statement may take `timeout` (default: statementTimeout); past it, it is cancelled and Error
    /// raised. A connection lost that way reconnects at its next statement, within that statement's time.
    ResultSet execute(const QString& sql, const std::vector<QVariant>& parameters = {},
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    /// All steps in one libpq pipeline with one sync: one round trip. One ResultSet per step; the first
    /// failing step raises Error with the server's message (later steps are not run).
    std::vector<ResultSet> executePipeline(const std::vector<PipelineStep>& steps);

    /// The client encoding in PostgreSQL's name for it (as the server confirmed it).
    QString clientEncoding() const;

private:
    [[noreturn]] void raiseFailure(const pg_result* result);
    ResultSet readResult(const pg_result* result) const;
    std::vector<const char*> parameterValues(const std::vector<QVariant>& parameters,
                                             std::vector<QByteArray>& storage) const;

    mutable std::mutex mutex_;
    DatabaseSession session_; ///< used only under mutex_
};

} // namespace relogio::services
