// The candidate timezone lines of postgresql.conf, in the order the alignment tries them.
#pragma once

#include <QString>
#include <QtGlobal>

namespace relogio::app {

/// The database time-zone candidates, tried in this order.
enum class TFusoHorario : quint8 {
    fhNenhum,
    fhUnknown,
    fhn03,
    fhn02,
    fhn01,
    fh00,
    fh01,
    fh02,
    fh03,
    fhn0330,
    fhn04,
    fhn05,
    fhn06,
    fhn07,
    fhn08,
    fhn09,
    fhn0930,
    fhn10,
    fhn11,
    fhn12,
    fh0330,
    fh04,
    fh0430,
    fh05,
    fh0530,
    fh0545,
    fh06,
    fh0630,
    fh07,
    fh08,
    fh0830,
    fh0845,
    fh09,
    fh0930,
    fh10,
    fh1030,
    fh11,
    fh12,
    fh1245,
    fh13,
    fh14,
};

/// The last candidate.
inline constexpr TFusoHorario UltimoFusoHorario = TFusoHorario::fh14;

// The window keeps the candidate being tried in one byte, and the worker tries them by ordinal.
static_assert(sizeof(TFusoHorario) == 1);
static_assert(static_cast<int>(TFusoHorario::fh0330) == 20);
static_assert(static_cast<int>(UltimoFusoHorario) == 40);

/// The candidate's text in the offset table ("nenhum", "unknown", "-03:00", …).
QString textoFusoHorario(TFusoHorario fuso);

/// The line the candidate writes into postgresql.conf.
QString linhaFusoHorario(TFusoHorario fuso);

} // namespace relogio::app
