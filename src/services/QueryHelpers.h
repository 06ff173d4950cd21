// The helpers the program queries the database with, and the on-top message box.
#pragma once

#include "Database.h"
#include "DateTime.h"

#include <QString>
#include <memory>

namespace relogio::services {

/// The given query, or a new one on the database connection as it is now (none: a query without one).
std::unique_ptr<Query> newQuery(std::unique_ptr<Query> query = nullptr);

/// Opens the SQL text with the values of the parameters named in it, positioned on the first row.
/// A failed open frees the query, also one the caller gave, and raises Error with the server's message.
std::unique_ptr<Query> openQuery(const QString& sql, const QueryParams* params = nullptr,
                                 std::unique_ptr<Query> query = nullptr);

/// Runs a statement without rows. On failure: nothing when !reportErrors; else "prefix message" raised
/// (raiseErrors) or shown on top of every window.
void executeSQL(const QString& sql, const QString& messagePrefix, bool reportErrors, bool raiseErrors);

/// The database clock: the wall-clock time the server shows in its own time zone.
TDateTime databaseNow();

/// The server's version as "96", "10", "15"; empty without a database connection.
QString serverVersion();

/// True for the empty text and a text of blanks and control characters only.
bool isBlank(const QString& text);

/// Brings the program and its active window to the front; reports its own failure in a message box.
void setApplicationVisible();

/// Brings the program to the front, then shows the text in a message box with an OK button.
void showMessageOnTop(const QString& message);

} // namespace relogio::services
