/*
 * Gives TFPrincipal's btAjustaHorarioClick and VerificaHorarios bodies that do nothing.
 */
#include "Principal.h"

namespace relogio::app {

void TFPrincipal::btAjustaHorarioClick() {}

void TFPrincipal::VerificaHorarios() {}

} // namespace relogio::app
