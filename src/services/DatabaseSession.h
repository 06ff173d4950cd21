// The libpq session under the connection, with every wait on the server bounded.
#pragma once

#include "ClientEncoding.h"

#include <QString>
#include <chrono>
#include <memory>

struct pg_conn;
struct pg_result;

namespace relogio::services {

/// Finishes a libpq connection: the one place a connection handle is freed.
struct PgConnFinish {
    void operator()(pg_conn* connection) const;
};
/// A libpq connection handle, owned.
using PgConnPtr = std::unique_ptr<pg_conn, PgConnFinish>;

/// Clears a libpq result: the one place a result is freed.
struct PgResultClear {
    void operator()(pg_result* result) const;
};
/// A libpq result, owned.
using PgResultPtr = std::unique_ptr<pg_result, PgResultClear>;

/// What a use of the database says when there is no connection to use.
QString noConnectionMessage();

/// Where and how the one database connection connects.
struct ConnectionSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;     ///< never shown or logged
    QString passwordFile; ///< a password file in libpq's format; empty: libpq's default file
    QString clientCharset = QStringLiteral("WIN1252");

    // Every wait on the server is bounded, so a server that stops answering raises Error instead of
    // freezing the thread that asked.
    std::chrono::milliseconds connectTimeout{10000};   ///< the whole connect, name lookup excepted
    std::chrono::milliseconds statementTimeout{10000}; ///< one statement or one pipeline
    std::chrono::milliseconds clockReadTimeout{2000};  ///< the clock read that the window makes each second
    std::chrono::milliseconds cancelGrace{500};        ///< after a cancel, for the server to confirm it
    int keepalivesIdleSeconds = 10;                    ///< silence before the first TCP keepalive probe
    int keepalivesIntervalSeconds = 5;
    int keepalivesCount = 3;
};

/// The libpq session under a DatabaseConnection, from its connect to its close, and every wait on its
/// server, each bounded by a deadline. It takes nothing from libpq's PG* environment variables: its
/// settings are the whole of what it connects with. Not locked: its connection serialises every use.
class DatabaseSession {
public:
    using Clock = std::chrono::steady_clock;
    using Deadline = Clock::time_point;
    enum class Wait { Ready, TimedOut };

    explicit DatabaseSession(ConnectionSettings settings);

    const ConnectionSettings& settings() const { return settings_; }

    /// Opens a new session with the settings by `deadline`, ending the one before; raises Error with
    /// libpq's message when it fails.
    void open(Deadline deadline);
    /// Ends the session as asked: no statement opens it again.
    void close();
    /// Whether there is a session (the server may have ended it since).
    bool isOpen() const { return conn_ != nullptr; }
    /// Whether there is a session and libpq last found it sound.
    bool isSound() const;

    /// Makes sure there is a session for a statement: one the server ended, or one lost to a timeout or
    /// a broken link, is opened anew by `deadline`; after close, raises Error.
    void requireOpen(Deadline deadline);
    /// Sends what waits to be sent and waits until a result can be read without blocking, or the
    /// deadline passes.
    Wait awaitResult(Deadline deadline);
    /// Gives up the statement that ran past its `timeout`: cancels it, keeps the session if the server
    /// confirms within cancelGrace (else it is lost, to be opened anew) and raises Error.
    [[noreturn]] void abandon(std::chrono::milliseconds timeout);
    /// Loses a session whose link broke, to be opened anew at the next statement.
    void dropIfBroken();

    /// The libpq handle of the session, or nullptr.
    pg_conn* handle() const { return conn_.get(); }
    /// The client encoding the server confirmed at the last open.
    const ClientEncoding& encoding() const { return encoding_; }
    /// The client encoding in PostgreSQL's name for it, or empty without a session.
    QString clientEncoding() const;
    /// libpq's last message about the session, without the line break that ends it.
    QString libpqMessage() const;

private:
    bool sessionEndedWhileIdle();
    bool drain(Deadline deadline);
    void lose();

    ConnectionSettings settings_;
    PgConnPtr conn_;    ///< the open session, or none
    bool lost_ = false; ///< closed by a timeout or a broken link, not by the caller: reopen when used
    ClientEncoding encoding_;
};

} // namespace relogio::services
