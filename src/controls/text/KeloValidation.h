// The tests behind the masked edit's refusals. The date, time, date-time, period and number tests come
// in pairs: the one-argument form answers yes or no under the process's format settings, the form that
// takes the settings also returns what it read, so a caller can test and convert in one call.
#pragma once

#include "DateTime.h"
#include "FormatSettings.h"

#include <QString>

#include <optional>

namespace kelo {

/// What a position of a CNPJ or an NF-e key weighs in their check digits: its ASCII code minus 48, so
/// "0"-"9" give 0-9 and "A"-"Z" 17-42; -1 for any other character, lower-case letters included.
int documentCharValue(QChar c);
/// Whether a letter may stand at this 0-based position of a CNPJ's 14 characters: the first twelve.
bool cnpjLetterAllowedAt(qsizetype index);
/// Whether a letter may stand at this 0-based position of an NF-e key's 44 characters: the first
/// twelve of the emitter's CNPJ (the 7th to the 18th character).
bool nfeKeyLetterAllowedAt(qsizetype index);

/// True when the text holds a CPF (11 digits) or a CNPJ (12 digits or capital letters, then 2 digits)
/// whose two check digits are right; separators are ignored, lower-case letters taken as capitals.
bool ValidarCpfCnpj(const QString& text);

/// The modulus-11 check digit ("0"-"9") of an NF-e key's first 43 characters, each position weighing
/// documentCharValue. Throws relogio::Error when a character is neither a digit nor a capital letter.
QString DigitoChaveNFe(const QString& text);

/// True when the text is an NF-e access key: 44 characters, all digits but for letters in the emitter's
/// CNPJ (lower case taken as capitals), the last being the check digit of the others.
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
