/*
 * The two-argument tests return an empty optional for any input. The one-argument forms call them
 * with relogio::formatSettings() and answer whether a value came back, so they follow whatever the
 * two-argument forms return.
 */
#include "KeloValidation.h"

namespace kelo {

using relogio::FormatSettings;
using relogio::TDateTime;

bool ValidarCpfCnpj(const QString&) { return false; }
QString DigitoChaveNFe(const QString&) { return {}; }
bool ValidarChaveNFe(const QString&) { return false; }

std::optional<TDateTime> ValidarData(const QString&, const FormatSettings&) { return {}; }
std::optional<TDateTime> ValidarHora(const QString&, const FormatSettings&) { return {}; }
std::optional<TDateTime> ValidarDataHora(const QString&, const FormatSettings&) { return {}; }
std::optional<TDateTime> ValidarCompetencia(const QString&, const FormatSettings&) { return {}; }
std::optional<double> ValidarValor(const QString&, const FormatSettings&) { return {}; }

// True only when the settings form returned a value; the value itself is dropped.
bool ValidarData(const QString& text) { return ValidarData(text, relogio::formatSettings()).has_value(); }
bool ValidarHora(const QString& text) { return ValidarHora(text, relogio::formatSettings()).has_value(); }
bool ValidarDataHora(const QString& text) { return ValidarDataHora(text, relogio::formatSettings()).has_value(); }
bool ValidarCompetencia(const QString& text) { return ValidarCompetencia(text, relogio::formatSettings()).has_value(); }
bool ValidarValor(const QString& text) { return ValidarValor(text, relogio::formatSettings()).has_value(); }

} // namespace kelo
