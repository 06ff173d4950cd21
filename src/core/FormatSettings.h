// The locale's date, time and number conventions (pt-BR by default).
#pragma once

#include <QChar>
#include <QString>

namespace relogio {

/// The locale's date, time and number conventions, in the notation of the format routines of DateTime.h
/// ("dd/mm/yyyy", "hh:nn:ss"): "/" and ":" in a format stand for the separators below.
struct FormatSettings {
    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;
    QChar thousandSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString currencyString;
    int currencyDecimals = 2;

    /// Brazilian Portuguese: dd/mm/yyyy, hh:nn:ss, decimal comma, thousands point.
    static FormatSettings brazilian();
};

/// The settings the process reads and writes dates, times and numbers with (Brazilian at start).
const FormatSettings& formatSettings();
/// Replaces the process's settings (tests use other locales with this).
void setFormatSettings(const FormatSettings& settings);

} // namespace relogio
