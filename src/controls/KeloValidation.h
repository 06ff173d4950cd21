#pragma once

#include "DateTime.h"
#include "FormatSettings.h"

#include <QString>

#include <optional>

// The tests behind the masked edit's refusals. The date, time, date-time, period and number tests come
// in pairs: the one-argument form answers yes or no under the process's format settings, the form that
// takes the settings also returns what it read, so a caller can test and convert in one call.
namespace kelo {

/// True when the digits of the text form a CPF (11) or CNPJ (14) whose two check digits are right.
bool ValidarCpfCnpj(const QString& text);

/// The modulus-11 check digit ("0"-"9") of the digits of an NF-e key (its first 43 characters).
/// Throws relogio::Error when a character is not a digit.
QString DigitoChaveNFe(const QString& text);

/// True when the text is an NF-e access key: 44 digits, the last being the check digit of the others.
bool ValidarChaveNFe(const QString& text);

/// Date test: a date in the short date form.
bool ValidarData(const QString& text);
/// The date read from the text at midnight, if it is one.
std::optional<relogio::TDateTime> ValidarData(const QString& text, const relogio::FormatSettings& settings);

/// Time test: a time of day, hours and minutes with optional seconds.
bool ValidarHora(const QString& text);
/// The time of day read from the text (0 <= value < 1), if it is one.
std::optional<relogio::TDateTime> ValidarHora(const QString& text, const relogio::FormatSettings& settings);

/// Date-time test: a date, optionally followed by blanks and a time.
bool ValidarDataHora(const QString& text);
/// The date and time read from the text, if it is one.
std::optional<relogio::TDateTime> ValidarDataHora(const QString& text,
                                                  const relogio::FormatSettings& settings);

/// Period test: the text, with "01/" put in front of it, passes the date test; the month has two digits.
bool ValidarCompetencia(const QString& text);
/// The first day of the period read from the text, if it is one.
std::optional<relogio::TDateTime> ValidarCompetencia(const QString& text,
                                                     const relogio::FormatSettings& settings);

/// Number test: a decimal number with the locale's decimal separator.
bool ValidarValor(const QString& text);
/// The number read from the text, if it is one.
std::optional<double> ValidarValor(const QString& text, const relogio::FormatSettings& settings);

} // namespace kelo
