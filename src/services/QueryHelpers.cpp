// The query helpers: new and opened queries, statements run, the server's clock and version, messages.
#include "QueryHelpers.h"

#include "Connection.h"
#include "Dialogs.h"
#include "Error.h"
#include "KeloText.h"

namespace relogio::services {

std::unique_ptr<Query> newQuery(std::unique_ptr<Query> query) {
    if (query)
        return query;
    return std::make_unique<Query>(databaseConnection());
}

std::unique_ptr<Query> openQuery(const QString& sql, const QueryParams* params,
                                 std::unique_ptr<Query> query) {
    query = newQuery(std::move(query));
    query->setSql(sql);
    if (params) {
        for (const auto& [name, value] : *params)
            query->setParam(name, value);
    }
    try {
        query->open();
    } catch (const std::exception& e) {
        // The caller's query goes too: it owned nothing the failed open left usable.
        const QString message = userMessage(e);
        const ErrorKind kind = kindOf(e);
        query.reset();
        throw Error(message, kind);
    }
    query->first();
    return query;
}

void executeSQL(const QString& sql, const QString& messagePrefix, bool reportErrors, bool raiseErrors) {
    if (isBlank(sql))
        return;
    std::unique_ptr<Query> query = newQuery();
    query->setSql(sql);
    try {
        query->execute();
    } catch (const std::exception& e) {
        if (!reportErrors)
            return;
        const QString text = messagePrefix + u' ' + userMessage(e);
        if (raiseErrors)
            throw Error(text, kindOf(e));
        showMessageOnTop(text);
    }
}

TDateTime databaseNow() {
    // Read every second for the window's clock label: a silent server must fail the read quickly, so that
    // the label says so and the connection's lock is soon free for the other users.
    std::unique_ptr<Query> query = newQuery();
    if (const DatabaseConnection* connection = query->connection())
        query->setTimeout(connection->settings().clockReadTimeout);
    // Every server version alike (docs/postgresql-versions.md).
    query = openQuery(QStringLiteral("Select current_timestamp as datahora"), nullptr, std::move(query));
    return query->fieldAsDateTime(QStringLiteral("datahora"));
}

QString serverVersion() {
    QString result;
    if (!databaseConnection())
        return result;
    // Every server version alike: "90", "96", "10", "15" (docs/postgresql-versions.md).
    const std::unique_ptr<Query> query = openQuery(QStringLiteral(
        "Select translate (  Substr ( version(), strpos( version(), ' ' ) + 1, 3 ), '.','') as versao"));
    result = query->fieldAsString(QStringLiteral("versao"));
    return result;
}

// The control library's emptiness test is exactly this one.
bool isBlank(const QString& text) {
    return kelo::TextoVazio(text);
}

void setApplicationVisible() {
    try {
        dialogs().bringToFront();
    } catch (const std::exception& e) {
        dialogs().showMessage(applicationTitle(),
                              QStringLiteral("Erro na função setApplicationVisible") + QChar(13) +
                                  userMessage(e),
                              MessageIcon::None);
    }
}

void showMessageOnTop(const QString& message) {
    setApplicationVisible();
    dialogs().showMessage(applicationTitle(), message, MessageIcon::None);
}

} // namespace relogio::services
