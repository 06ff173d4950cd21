// Query: SQL text with named parameters on the connection, holding the rows of its last open.
#pragma once

#include "DatabaseConnection.h"
#include "DateTime.h"

#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace relogio::services {

/// Parameter values by name, as given to a query.
using QueryParams = std::vector<std::pair<QString, QVariant>>;

/// SQL text with named parameters (":name"), run on a connection, holding the rows of its last open.
class Query {
public:
    explicit Query(DatabaseConnection* connection) : connection_(connection) {}
    // Virtual so that whoever receives a query through a base pointer frees the whole of it (tests watch
    // the helpers free the queries handed to them).
    virtual ~Query() = default;
    Query(const Query&) = default;
    Query& operator=(const Query&) = default;
    Query(Query&&) = default;
    Query& operator=(Query&&) = default;

    DatabaseConnection* connection() const { return connection_; }
    void setConnection(DatabaseConnection* connection) { connection_ = connection; }

    /// Sets the SQL text; its parameters are found anew and lose their values.
    void setSql(const QString& sql);
    /// Gives a parameter its value; false when the SQL text has no parameter of that name.
    bool setParam(const QString& name, const QVariant& value);

    /// Runs the text and keeps its rows, positioned on the first. Raises Error.
    void open();
    /// Runs the text, keeping no rows. Raises Error.
    void execute();
    /// How long open and execute may wait for the server (default: the connection's statementTimeout).
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    void close();

    void first() { row_ = 0; }
    void next() { ++row_; }
    bool eof() const { return row_ >= static_cast<int>(result_.rows.size()); }

    /// The column of the current row: text ("" for NULL), date-time (0 for NULL), integer (0 for NULL).
    /// Raises Error when there is no such column or no current row.
    QString fieldAsString(const QString& name) const;
    TDateTime fieldAsDateTime(const QString& name) const;
    qint64 fieldAsInteger(const QString& name) const;

private:
    const std::optional<QString>& field(const QString& name) const;
    DatabaseConnection& requireConnection() const;
    std::vector<QVariant> orderedValues() const;

    DatabaseConnection* connection_;
    QString translated_; ///< the text with $n in place of :name
    std::vector<std::pair<QString, QVariant>> params_;
    ResultSet result_;
    std::optional<std::chrono::milliseconds> timeout_;
    bool open_ = false;
    int row_ = 0;
};

} // namespace relogio::services
