// What the alignment and the start-up repair ask the running database server and the machine's clock.
#include "ServerQuestions.h"

#include "AlignmentChecks.h"
#include "Connection.h"
#include "QueryHelpers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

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
            {Step::statement(QStringLiteral("select set_config('timezone', $1, true)"), {setting}),
             Step::statement(OffsetNow)});
        return seconds(results.at(1).rows.at(0).at(0));
    } catch (const std::exception&) {
        return std::nullopt; // a setting the server refuses, or no server: it cannot tell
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

ServerFiles askServerFiles() {
    ServerFiles files;
    // Every version; before 10 only a superuser may ask (from 10 also pg_read_all_settings): refused, it
    // stays unknown.
    try {
        files.configFile = services::openQuery(QStringLiteral("select current_setting('config_file') as f"))
                               ->fieldAsString(QStringLiteral("f"));
    } catch (const std::exception&) {
        // refused to this role: the file is then not compared
    }
    // The view is new in 9.5 (superusers only): a 9.0 server has none, and these checks are skipped there.
    try {
        auto query = services::openQuery(QStringLiteral(
            "select sourcefile, sourceline, lower(name) as name, applied, error from pg_file_settings "
            "order by seqno"));
        for (; !query->eof(); query->next())
            files.settings.push_back({query->fieldAsString(QStringLiteral("sourcefile")),
                                      query->fieldAsString(QStringLiteral("sourceline")).toInt(),
                                      query->fieldAsString(QStringLiteral("name")),
                                      query->fieldAsString(QStringLiteral("applied")) == QLatin1String("t"),
                                      query->fieldAsString(QStringLiteral("error"))});
        files.settingsKnown = true;
    } catch (const std::exception&) {
        // no view (before 9.5) or not a superuser: the checks that need it are skipped
    }
    // A value that only a restart applies (shared_buffers, port…) is "setting could not be applied" in
    // the view, as a value the server rejects is; reading the view has just marked the first kind as
    // pending a restart in this session (pg_settings.pending_restart, 9.5 on, as the view is).
    if (files.settingsKnown) {
        try {
            QStringList pending;
            auto query = services::openQuery(
                QStringLiteral("select lower(name) as name from pg_settings where pending_restart"));
            for (; !query->eof(); query->next())
                pending << query->fieldAsString(QStringLiteral("name"));
            for (auto& setting : files.settings)
                setting.pendingRestart = pending.contains(setting.name);
        } catch (const std::exception&) {
            // not known: every error row counts
        }
    }
    return files;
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
