// The candidate timezone lines of postgresql.conf.
#include "FusoHorario.h"

#include <array>

namespace relogio::app {
namespace {

// The texts follow TFusoHorario's order, so a candidate's ordinal is its index; the first two are
// not offsets.
constexpr std::array<const char*, 41> Textos = {
    "nenhum", "unknown", "-03:00", "-02:00", "-01:00", "00:00",  "01:00",  "02:00",  "03:00",
    "-03:30", "-04:00",  "-05:00", "-06:00", "-07:00", "-08:00", "-09:00", "-09:30", "-10:00",
    "-11:00", "-12:00",  "03:30",  "04:00",  "04:30",  "05:00",  "05:30",  "05:45",  "06:00",
    "06:30",  "07:00",   "08:00",  "08:30",  "08:45",  "09:00",  "09:30",  "10:00",  "10:30",
    "11:00",  "12:00",   "12:45",  "13:00",  "14:00",
};
// Adding a candidate without its text fails to compile: fh14 has ordinal 40, so the table needs 41
// entries.
static_assert(Textos.size() == static_cast<std::size_t>(UltimoFusoHorario) + 1);

} // namespace

QString textoFusoHorario(TFusoHorario fuso) {
    // at() throws std::out_of_range for an ordinal past the table instead of reading beyond it.
    return QString::fromLatin1(Textos.at(static_cast<std::size_t>(fuso)));
}

QString linhaFusoHorario(TFusoHorario fuso) {
    switch (fuso) {
    // fhNenhum writes the line as a comment.
    case TFusoHorario::fhNenhum: return QStringLiteral("#timezone = unknown");
    case TFusoHorario::fhUnknown: return QStringLiteral("timezone = unknown");
    // Each other candidate quotes its offset; fhn0330, ordinal 9, gives "timezone = '-03:30'".
    default: return QStringLiteral("timezone = '%1'").arg(textoFusoHorario(fuso));
    }
}

} // namespace relogio::app
