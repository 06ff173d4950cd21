// Number texts: splitting, whole numbers, the general and fixed-point forms, the exact currency.
#include "KeloNumberText.h"

#include "KeloCharacters.h"
#include "KeloText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kelo {

using characters::isDigit;

Currency Currency::fromDouble(double value) {
    // std::round takes halves away from zero: 1.23456 gives 12345.6, then 12346. The bounds are
    // checked on the double with 2^63 written out: a scaled value from 2^63 up, below -2^63, or
    // not finite gives 0, while -2^63 itself converts.
    const double scaled = std::round(value * Scale);
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return Currency{};
    return Currency{qint64(scaled)};
}

std::optional<NumberParts> splitNumber(QStringView text, QChar decimalSeparator) {
    const QStringView trimmed = trimBlanks(text);
    const qsizetype n = trimmed.size();
    qsizetype i = 0;
    // Shares i with the enclosing code: it moves i past a run of digits and returns the run from
    // start.
    const auto digitsFrom = [&](qsizetype start) {
        while (i < n && isDigit(trimmed[i]))
            ++i;
        return trimmed.sliced(start, i - start);
    };
    NumberParts parts;
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        parts.sign = trimmed.sliced(i++, 1);
    parts.integral = digitsFrom(i);
    if (i < n && trimmed[i] == decimalSeparator) {
        parts.hasSeparator = true;
        parts.fraction = digitsFrom(++i);
    }
    // A lone sign or separator has no digit and is no number, while ",5" and "5," both are
    // numbers.
    if (parts.integral.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    // The exponent view starts after the letter and keeps its sign: "-1,5E+3" gives exponent "+3".
    // A letter with no digit after it refuses the whole text.
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        const qsizetype start = ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ++i;
        if (digitsFrom(i).isEmpty())
            return std::nullopt;
        parts.exponent = trimmed.sliced(start, i - start);
    }
    // Anything left over, such as the inner blank in "1 2", refuses the text.
    if (i != n)
        return std::nullopt;
    return parts;
}

template <typename Int> std::optional<Int> readWholeNumber(QStringView text) {
    qsizetype i = 0;
    // Only code 32 is skipped, and only in front; a tab or a trailing blank makes the text no
    // number.
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // An empty text, blanks alone, or a lone sign give nothing.
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches the type's minimum.
    Int value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        const int digit = text[i].unicode() - u'0';
        // Keeps value * 10 - digit from passing the minimum; the division truncates toward zero.
        // For qint32 with value -214748364, digit 8 gives the bound -214748364 and is taken,
        // reaching the minimum; digit 9 gives the bound -214748363 and is refused.
        if (value < (std::numeric_limits<Int>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "2147483648" reaches the qint32 minimum but has no positive counterpart, so it is out of
        // range.
        if (value == std::numeric_limits<Int>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// The template is defined in this file, so only these two types link.
template std::optional<qint32> readWholeNumber<qint32>(QStringView text);
template std::optional<qint64> readWholeNumber<qint64>(QStringView text);

QString floatToStr(double value, QChar separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    // Gives fifteen significant digits as d.dddddddddddddde±XX; digits takes the lead digit and
    // the fourteen after the point, and the exponent is read apart.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString result = value < 0 ? QStringLiteral("-") : QString();
    // Example: 1e15 gives "1E15", and 0.0000015 gives "1,5E-6".
    if (exponent >= 15 || exponent < -5) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += separator + digits.mid(1);
        result += u'E';
        if (exponent < 0)
            result += u'-';
        result += QString::number(std::abs(exponent));
        return result;
    }
    QString integral;
    QString fraction;
    // 1234.5 gives digits "12345" and exponent 3, so integral "1234" and fraction "5". 1200 gives
    // digits "12", padded with zeros to "1200". 0.00012 gives exponent -4, so "0" and "000" +
    // "12".
    if (exponent >= 0) {
        integral = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
        fraction = digits.mid(exponent + 1);
    } else {
        integral = QStringLiteral("0");
        fraction = QString(-exponent - 1, u'0') + digits;
    }
    result += integral;
    if (!fraction.isEmpty())
        result += separator + fraction;
    return result;
}

QString fixedToStr(double value, int decimals, QChar separator) {
    QString text = QString::number(value, 'f', decimals);
    // -0.001 with 2 decimals prints "-0.00"; with no digit other than 0 the sign is dropped,
    // leaving "0,00" once the separator is set.
    if (text.startsWith(u'-')) {
        bool allZero = true;
        for (QChar c : text) {
            if (isDigit(c) && c != u'0')
                allZero = false;
        }
        if (allZero)
            text.remove(0, 1);
    }
    text.replace(u'.', separator);
    return text;
}

QString currencyToStr(Currency value, QChar separator) {
    const bool negative = value.scaled < 0;
    // Negating in unsigned arithmetic covers the minimum, whose magnitude no qint64 holds.
    // Example: scaled -12500 gives "-1" and fraction "2500" trimmed to "25", so "-1,25"; scaled
    // 30000 gives "3".
    const quint64 magnitude = negative ? quint64(0) - quint64(value.scaled) : quint64(value.scaled);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / Currency::Scale);
    QString fraction = QString::number(magnitude % Currency::Scale).rightJustified(4, u'0');
    while (!fraction.isEmpty() && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += separator + fraction;
    return text;
}

std::optional<Currency> readCurrency(QStringView text, QChar decimalSeparator) {
    const std::optional<NumberParts> parts = splitNumber(text, decimalSeparator);
    if (!parts)
        return std::nullopt;
    int exponent = 0;
    if (!parts->exponent.isEmpty()) {
        bool ok = false;
        exponent = parts->exponent.toInt(&ok);
        // Exponents beyond 400 are refused before the scaling loops run.
        if (!ok || std::abs(exponent) > 400)
            return std::nullopt;
    }
    QString digits = parts->integral.toString() + parts->fraction.toString();
    const int fractionDigits = int(parts->fraction.size());
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // shift is how many places the digits move so that they count ten-thousandths: "12,345" gives
    // digits "12345", three fraction digits and shift 1, so scaled 123450.
    const int shift = exponent - fractionDigits + 4;
    constexpr __int128 Limit = __int128(std::numeric_limits<qint64>::max()) + 1;
    __int128 scaled = 0;
    // The limit is 2^63, one past the maximum, so the magnitude of the minimum still fits until
    // the sign is applied.
    const auto fits = [&] { return scaled <= Limit; };
    if (shift >= 0) {
        for (QChar c : digits) {
            scaled = scaled * 10 + (c.unicode() - u'0');
            if (!fits())
                return std::nullopt;
        }
        // Stops once scaled is zero, so "0e400" stays 0 without growing.
        for (int i = 0; i < shift && scaled != 0; ++i) {
            scaled *= 10;
            if (!fits())
                return std::nullopt;
        }
    } else {
        // A negative shift drops the last digits, and only the first dropped digit decides the
        // rounding. It applies to the magnitude before the sign, so halves go away from zero:
        // "0,00005" gives digits "5", shift -1 and keep 0, and rounds up to scaled 1. With keep
        // below 0, every digit falls past the rounding place and the result is 0.
        const qsizetype keep = digits.size() + shift;
        for (qsizetype i = 0; i < keep; ++i) {
            scaled = scaled * 10 + (digits[i].unicode() - u'0');
            if (!fits())
                return std::nullopt;
        }
        if (keep >= 0 && keep < digits.size() && digits[keep] >= u'5')
            ++scaled;
    }
    if (parts->negative())
        scaled = -scaled;
    // Positive 2^63 is refused here, while -2^63 passes as the minimum.
    if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Currency::fromScaled(qint64(scaled));
}

} // namespace kelo
