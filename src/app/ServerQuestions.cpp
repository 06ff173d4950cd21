// What the alignment and the start-up repair ask the running database server and the machine's clock.
#include "ServerQuestions.h"

#include "AlignmentChecks.h"
#include "Connection.h"
#include "QueryHelpers.h"

#include <QDateTime>
#include <QRegularExpression>

namespace relogio::app {

QString hourAndMinute(TDateTime value) {
    return formatDateTime(QStringLiteral("hh:nn"), value);
}

QString machineHourAndMinute(platform::Host& host) {
    const platform::SystemTime now = host.clock().localTime();
    return hourAndMinute(fromTime(QTime(now.hour, now.minute, now.second, now.milliseconds)));
}

int machineOffsetSeconds(platform::Host& host) {
    const auto millis = [](const platform::SystemTime& t) {
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, t.milliseconds),
                         Qt::UTC)
            .toMSecsSinceEpoch();
    };
    const platform::SystemTime local = host.clock().localTime();
    const platform::SystemTime utc = host.clock().systemTime();
    return machineUtcOffsetSeconds(static_cast<int>(millis(local) - millis(utc)));
}

void reloadServerConfiguration() {
    // pg_reload_conf exists on every version; before 9.6 only a superuser may call it, from 9.6 also whoever
    // was granted it.
    services::openQuery(QStringLiteral("select pg_reload_conf() as recarregada"));
}

bool clocksAgree(platform::Host& host) {
    const QString before = machineHourAndMinute(host);
    const QString database = hourAndMinute(services::databaseNow());
    const QString after = machineHourAndMinute(host);
    return database == before || database == after;
}

namespace {

// The offset in seconds east of UTC exists on every version; extract gives a double before 14 and a
// numeric from 14, which the cast reads alike.
const QString OffsetNow = QStringLiteral("select extract(timezone from now())::integer");

std::optional<int> seconds(const std::optional<QString>& value) {
    bool ok = false;
    const int number = value ? value->toInt(&ok) : 0;
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

std::optional<int> offsetUnder(const QString& setting) {
    auto* connection = services::databaseConnection();
    if (!connection || setting.isEmpty())
        return std::nullopt;
    // set_config exists on every version; local to the pipeline's one transaction.
    try {
        using Step = services::PipelineStep;
        const auto results = connection->executePipeline(
            {Step{Step::Kind::Statement, QStringLiteral("select set_config('timezone', $1, true)"), {}, {setting}},
             Step{Step::Kind::Statement, OffsetNow, {}, {}}});
        return seconds(results.at(1).rows.at(0).at(0));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> offsetOfANewSession() {
    const auto* program = services::databaseConnection();
    if (!program)
        return std::nullopt;
    try {
        services::DatabaseConnection fresh(program->settings());
        fresh.connect();
        return seconds(fresh.execute(OffsetNow).rows.at(0).at(0));
    } catch (const std::exception&) {
        return std::nullopt; // no session: the server does not run, or does not let us in
    }
}

QString timezoneLineValue(const QString& line) {
    static const QRegularExpression setting(
        QStringLiteral("^\\s*timezone\\s*=\\s*(?:'((?:[^']|'')*)'|([^\\s#]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = setting.match(line);
    if (!match.hasMatch())
        return {};
    return match.capturedLength(1) > 0 ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                                       : match.captured(2);
}

} // namespace relogio::app
