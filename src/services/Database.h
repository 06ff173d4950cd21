#pragma once

#include "DateTime.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;

namespace relogio::services {

/// Where and how the one database connection connects.
struct ConnectionSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;     ///< never shown or logged
    QString passwordFile; ///< a password file in libpq's format; empty: libpq's default file
    QString protocol = QStringLiteral("postgresql-9");
    QString clientCharset = QStringLiteral("WIN1252");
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
/// share it without their statements overlapping.
class DatabaseConnection {
public:
    explicit DatabaseConnection(ConnectionSettings settings);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    const ConnectionSettings& settings() const { return settings_; }

    /// Opens the connection with the settings; raises Error with libpq's message when it fails.
    void connect();
    /// Closes the connection; the settings stay for the next connect.
    void disconnect();
    bool connected() const;
    /// Connects or disconnects as asked; nothing happens when it already is so.
    void setConnected(bool value);

    /// Runs one statement whose parameters are $1, $2, … (invalid or null QVariants are SQL NULL).
    /// Without parameters the text may hold several statements. Raises Error with the server's message.
    ResultSet execute(const QString& sql, const std::vector<QVariant>& parameters = {});

    /// The client encoding in PostgreSQL's name for it (as the server confirmed it).
    QString clientEncoding() const;

private:
    QByteArray encode(const QString& text) const;
    QString decode(const char* bytes, int length) const;

    ConnectionSettings settings_;
    mutable std::mutex mutex_;
    pg_conn* conn_ = nullptr;
    // Used only under mutex_.
    mutable QStringEncoder encoder_;
    mutable QStringDecoder decoder_;
};

/// Parameter values by name, as given to a query.
using QueryParams = std::vector<std::pair<QString, QVariant>>;

/// SQL text with named parameters (":name"), run on a connection, holding the rows of its last open.
class Query {
public:
    explicit Query(DatabaseConnection* connection) : connection_(connection) {}

    DatabaseConnection* connection() const { return connection_; }
    void setConnection(DatabaseConnection* connection) { connection_ = connection; }

    /// Sets the SQL text; its parameters are found anew and lose their values.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    /// The parameter names in the order they first occur.
    QStringList paramNames() const;
    /// Gives a parameter its value; false when the SQL text has no parameter of that name.
    bool setParam(const QString& name, const QVariant& value);

    /// Runs the text and keeps its rows, positioned on the first. Raises Error.
    void open();
    /// Runs the text, keeping no rows. Raises Error.
    void execute();
    bool isOpen() const { return open_; }
    void close();

    void first() { row_ = 0; }
    void next() { ++row_; }
    bool eof() const { return row_ >= static_cast<int>(result_.rows.size()); }
    int recordCount() const { return static_cast<int>(result_.rows.size()); }

    /// The column of the current row: text ("" for NULL), date-time (0 for NULL), integer (0 for NULL).
    /// Raises Error when there is no such column or no current row.
    QString fieldAsString(const QString& name) const;
    TDateTime fieldAsDateTime(const QString& name) const;
    qint64 fieldAsInteger(const QString& name) const;
    bool fieldIsNull(const QString& name) const;

private:
    const std::optional<QString>& field(const QString& name) const;
    DatabaseConnection& requireConnection() const;
    std::vector<QVariant> orderedValues() const;

    DatabaseConnection* connection_;
    QString sql_;
    QString translated_; ///< the text with $n in place of :name
    std::vector<std::pair<QString, QVariant>> params_;
    ResultSet result_;
    bool open_ = false;
    int row_ = 0;
};

/// Translates ":name" markers into "$n" (the same name, the same number), leaving strings, quoted names,
/// comments, dollar-quoted text and "::" casts alone. Returns the text and the names in order of numbers.
std::pair<QString, QStringList> translateNamedParameters(const QString& sql);

/// Reads PostgreSQL's text of a date, time, timestamp or timestamp with time zone as the wall-clock
/// value it shows, the offset ignored, fractions kept to the millisecond (cut, never rounded up).
/// Raises Error for a text that is none of these (infinity, BC dates).
TDateTime parseTimestampText(const QString& text);

} // namespace relogio::services
