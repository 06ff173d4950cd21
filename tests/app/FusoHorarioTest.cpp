// The candidate lines and their order.
#include "FusoHorario.h"

#include <gtest/gtest.h>

namespace relogio::app {
namespace {

// Samples the list from both ends. fhNenhum gives the line commented out, fhUnknown the same
// setting in force, and the fhn and fh names give quoted hours and minutes, with and without a
// minus sign, up to '14:00'.
TEST(FusoHorario, CandidateLinesInOrder) {
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fhNenhum), "#timezone = unknown");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fhUnknown), "timezone = unknown");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fhn03), "timezone = '-03:00'");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fh03), "timezone = '03:00'");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fhn0930), "timezone = '-09:30'");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fh0545), "timezone = '05:45'");
    EXPECT_EQ(linhaFusoHorario(TFusoHorario::fh14), "timezone = '14:00'");
    // The text form is the bare value, with no setting name or quotes, and a word instead of an
    // offset for fhNenhum.
    EXPECT_EQ(textoFusoHorario(TFusoHorario::fhNenhum), "nenhum");
    EXPECT_EQ(textoFusoHorario(TFusoHorario::fh1245), "12:45");
}

} // namespace
} // namespace relogio::app
