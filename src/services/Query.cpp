// A query's SQL with named parameters, opened on the connection, its rows walked.
#include "Query.h"

#include "Error.h"
#include "SqlText.h"
#include "TimestampText.h"

#include <tuple>

namespace relogio::services {

// Closing first drops the rows of the old text. The parameters are rebuilt in order of first
// appearance, so every earlier value is lost.
void Query::setSql(const QString& sql) {
    close();
    QStringList names;
    std::tie(translated_, names) = translateNamedParameters(sql);
    params_.clear();
    for (const QString& name : names)
        params_.emplace_back(name, QVariant());
}

// Names match without regard to case, as translateNamedParameters merges ":Id" and ":id" into one
// $n. An unknown name changes nothing.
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
        throw Error(noConnectionMessage(), ErrorKind::ConnectionLost);
    return *connection_;
}

// The value at index k is sent as $(k+1), because params_ holds the names in the order translation
// numbered them.
std::vector<QVariant> Query::orderedValues() const {
    std::vector<QVariant> values;
    for (const auto& p : params_)
        values.push_back(p.second);
    return values;
}

// The query is closed before running, so a failed execute throws with no rows kept and open_ still
// false.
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
    // A closed query reports the column as missing, ahead of the no-row check.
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
    // A NULL timestamp gives 0.0, the zero date-time.
    return value ? parseTimestampText(*value) : 0.0;
}

qint64 Query::fieldAsInteger(const QString& name) const {
    const std::optional<QString>& value = field(name);
    if (!value)
        return 0;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    // A value such as "12.5" is not skipped: it raises Error.
    if (!ok)
        throw Error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(*value));
    return number;
}

} // namespace relogio::services
