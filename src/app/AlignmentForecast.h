// The forecast of an alignment run: which candidate line the running server says may agree with the
// machine, and whether a reload of its configuration puts it in force or only a start does.
#pragma once

#include "FusoHorario.h"

#include <QString>
#include <optional>

namespace relogio::app {

/// What the running server answers about its time zone. The program asks its connection; a test may
/// give the answers of a server version it cannot run, and names that version.
class ServerZoneAnswers {
public:
    virtual ~ServerZoneAnswers() = default;
    /// The zone it takes when no line sets one (pg_settings' boot_val of TimeZone): "unknown" before 9.2,
    /// meaning the zone of the server's environment, read when it starts; empty when it cannot tell.
    virtual QString bootValue() = 0;
    /// The offset from UTC (seconds, east positive) its clock would have with the setting; nothing when
    /// it cannot tell (a setting it refuses, or no answer).
    virtual std::optional<int> offsetUnder(const QString& setting) = 0;
};

/// How a candidate's line is put in force once written.
enum class ApplyBy {
    Reload,  ///< the server re-reads its configuration: no connection is closed
    Restart, ///< the server is stopped and started again (the line is read at its start)
};

struct ForecastChoice {
    TFusoHorario fuso;
    ApplyBy by;
    friend bool operator==(const ForecastChoice&, const ForecastChoice&) = default;
};

/// From `from` on, in the program's order, the first candidate that may agree with the machine's offset
/// from UTC, and how it is applied; nothing when none may. `skipUnknown` passes over "unknown" (a 9.6
/// server). A fixed value (every candidate from fhn03 on) is applied by a reload when `reload` is on; the
/// commented line and "unknown" on a server that takes its zone from its environment at start (boot value
/// "unknown") may always agree, as the server cannot say which zone that will be, and need a start.
std::optional<ForecastChoice> forecastCandidate(TFusoHorario from, bool skipUnknown, bool reload,
                                                int machineOffsetSeconds, ServerZoneAnswers& server);

} // namespace relogio::app
