// The number texts of the masked edit: whole numbers, the general and fixed-point number forms and the
// fixed-point currency, written and read without a widget. None changes its argument and none throws.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kelo {

/// A currency value: a 64-bit fixed-point number with four decimal places.
struct Currency {
    /// The value times 10000.
    qint64 scaled = 0;

    static constexpr qint64 Scale = 10000;
    static constexpr Currency fromScaled(qint64 scaled) { return Currency{scaled}; }
    /// The nearest currency value (halves away from zero); values beyond the range give 0.
    static Currency fromDouble(double value);
    double toDouble() const { return double(scaled) / Scale; }
    friend constexpr bool operator==(Currency, Currency) = default;
};

/// The parts of a decimal number text, as views into it: an optional sign, digits with at most one
/// decimal separator (at least one digit in all), an optional exponent after "e" or "E".
struct NumberParts {
    QStringView sign;     ///< "+", "-" or empty
    QStringView integral; ///< the digits before the decimal separator
    bool hasSeparator = false;
    QStringView fraction; ///< the digits after the decimal separator
    QStringView exponent; ///< the exponent's optional sign and its digits; empty when there is none
    bool negative() const { return sign == u"-"; }
};

/// The parts of the text, blanks (code 32 or below) around it ignored, if it is a decimal number
/// written with `decimalSeparator` and no thousands separator.
std::optional<NumberParts> splitNumber(QStringView text, QChar decimalSeparator);

/// A whole number as the platform's integer conversion reads it: leading spaces, an optional sign and
/// decimal digits, nothing after them; out of the type's range is no number. For qint32 and qint64.
template <typename Int> std::optional<Int> readWholeNumber(QStringView text);

/// The general number form: the shortest text with up to 15 significant digits; an exponent form from
/// 1E15 on and below 0,00001; "NAN", "INF" and "-INF" for what is no finite number.
QString floatToStr(double value, QChar separator);

/// Fixed-point form with `decimals` places and no thousands separator; a negative zero loses its sign.
QString fixedToStr(double value, int decimals, QChar separator);

/// The general currency form: up to four decimals, no trailing zeros.
QString currencyToStr(Currency value, QChar separator);

/// A number text as currency, exactly (no detour through a double): the digits are scaled by 10^4 and
/// rounded half away from zero at the fourth decimal; no number, or one out of range, gives nothing.
std::optional<Currency> readCurrency(QStringView text, QChar decimalSeparator);

} // namespace kelo
