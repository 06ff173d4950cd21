// What the alignment and the start-up repair ask the running database server and the machine's clock.
#pragma once

#include "AlignmentChecks.h"
#include "DateTime.h"
#include "Host.h"

#include <QString>
#include <optional>
#include <vector>

namespace relogio::app {

/// "HH:NN" of a time of day, as the clocks are compared.
QString hourAndMinute(TDateTime value);
/// The machine's local time as "HH:NN".
QString machineHourAndMinute(platform::Host& host);

/// The machine's offset from UTC now (seconds, east positive), from its two clocks.
int machineOffsetSeconds(platform::Host& host);

/// Asks the server, on the program's connection, to re-read its configuration files; raises what the
/// statement raises (a connection lost, or an account without the right).
void reloadServerConfiguration();

/// The machine's and the database's clocks agree to the minute: the database's "HH:NN" equals the
/// machine's read just before or just after it, so a minute boundary between the readings does not
/// count as a difference. Raises what reading the database clock raises.
bool clocksAgree(platform::Host& host);

/// The offset from UTC (seconds, east positive) that the running server's clock would have with the
/// setting, asked on the program's connection in a transaction of its own that changes nothing that
/// lasts; nothing when the server cannot tell.
std::optional<int> offsetUnder(const QString& setting);

/// The offset from UTC (seconds, east positive) of a new session of the server, opened with the program
/// connection's settings: the zone the server gives from its configuration as it has read it last;
/// nothing when no session can be opened or asked.
std::optional<int> offsetOfANewSession();

/// The value a timezone line sets ("timezone = 'America/Sao_Paulo' # x" gives America/Sao_Paulo); empty
/// for a commented line, which sets nothing.
QString timezoneLineValue(const QString& line);

/// What the server itself says of its files; a server before 9.5 says nothing, and the trial guards.
struct ServerFiles {
    QString configFile; ///< empty when the server does not tell
    std::vector<FileSetting> settings;
    bool settingsKnown = false;
};

/// Asks the server, on the program's connection, for its configuration file and, from 9.5, how it reads
/// its files (pg_file_settings in reading order, with the values only a restart applies marked); what it
/// refuses to tell stays unknown.
ServerFiles askServerFiles();

} // namespace relogio::app
