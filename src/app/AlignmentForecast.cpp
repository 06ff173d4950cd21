// The forecast's choice of the first candidate that may agree, over the server's answers.
#include "AlignmentForecast.h"

namespace relogio::app {

std::optional<ForecastChoice> forecastCandidate(TFusoHorario from, bool skipUnknown, bool reload,
                                                int machineOffsetSeconds, ServerZoneAnswers& server) {
    const QString builtIn = server.bootValue();
    const bool zoneReadAtStart = builtIn.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0;
    for (int ordinal = static_cast<int>(from); ordinal <= static_cast<int>(UltimoFusoHorario); ++ordinal) {
        const auto fuso = static_cast<TFusoHorario>(ordinal);
        if (skipUnknown && fuso == TFusoHorario::fhUnknown)
            continue;
        const bool fixed = ordinal >= static_cast<int>(TFusoHorario::fhn03);
        // Before 9.2 both leave the server on its environment's zone, read only when it starts: asked now,
        // it would answer with the zone it started with, which may not be the machine's any more.
        if (!fixed && zoneReadAtStart)
            return ForecastChoice{fuso, ApplyBy::Restart};
        // The commented line leaves the server on its built-in default.
        const QString setting = fuso == TFusoHorario::fhNenhum ? builtIn : textoFusoHorario(fuso);
        const std::optional<int> offset = setting.isEmpty() ? std::nullopt : server.offsetUnder(setting);
        if (!offset || *offset == machineOffsetSeconds)
            return ForecastChoice{fuso, fixed && reload ? ApplyBy::Reload : ApplyBy::Restart};
    }
    return std::nullopt;
}

} // namespace relogio::app
