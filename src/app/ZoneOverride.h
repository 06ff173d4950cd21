// Where the database's time zone is set when no line of postgresql.conf can change it, in an
// administrator's words, and the Portuguese contractions those words need.
#pragma once

#include <QString>

namespace relogio::app {

/// Where the database's time zone is set so that no line of postgresql.conf can change it, from
/// pg_settings' `source`, `sourcefile` and `sourceline` of TimeZone, in words an administrator knows,
/// with what to change; empty when postgresql.conf decides.
QString timezoneOverride(const QString& source, const QString& sourceFile, int sourceLine = 0);

/// `place` after the preposition "em" or "de", joined with its article as Portuguese writes it ("no
/// arquivo", "da conexão", "de uma definição").
QString contracted(const QString& preposition, const QString& place);

} // namespace relogio::app
