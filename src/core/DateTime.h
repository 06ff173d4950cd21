// TDateTime, the date-time value counted in days since 1899-12-30, and its format routines.
#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace relogio {

/// The program's date-time value: days since 30 December 1899, the fraction being the time of day
/// (0.5 is noon). Before that day the integral part is negative and the fraction still counts forward
/// from midnight: -1.25 is 29 December 1899 06:00.
using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

/// The value of a date at midnight.
TDateTime fromDate(const QDate& date);
/// The value of a time of day (the integral part is 0).
TDateTime fromTime(const QTime& time);
/// The value of a date and time of day, taken from the fields as they stand (no zone conversion).
TDateTime fromQDateTime(const QDateTime& dateTime);
/// The value of the date and time fields.
TDateTime encodeDateTime(const QDate& date, const QTime& time);

/// The date part.
QDate dateOf(TDateTime value);
/// The time of day, rounded to the millisecond.
QTime timeOf(TDateTime value);
/// Date and time of day as fields in Qt::UTC, so that no zone rule moves the wall-clock value.
QDateTime toQDateTime(TDateTime value);

/// Formats a value with the format notation of the date-time routines:
/// d dd ddd dddd ddddd(short date) dddddd(long date) m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
/// t(short time) tt(long time) c(short date, then long time unless midnight) am/pm a/p ampm,
/// "/" and ":" for the locale's separators, text in quotes kept as it stands. m right after h is minutes.
QString formatDateTime(const QString& format, TDateTime value,
                       const FormatSettings& settings = formatSettings());

/// The short date form ("16/12/2026").
QString dateToStr(TDateTime value, const FormatSettings& settings = formatSettings());
/// The long time form ("14:30:00").
QString timeToStr(TDateTime value, const FormatSettings& settings = formatSettings());
/// The standard date-time form: short date and long time, the time left out at midnight.
QString dateTimeToStr(TDateTime value, const FormatSettings& settings = formatSettings());

} // namespace relogio
