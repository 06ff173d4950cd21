// The validators: CPF/CNPJ and NF-e check digits, dates, times, periods and amounts.
#include "KeloValidation.h"

#include "Error.h"
#include "KeloCharacters.h"
#include "KeloNumberText.h"
#include "KeloText.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>

// Leniency of the date, time and number tests, chosen once for the whole library:
// - Blanks (code 32 or below) around the text are ignored; blanks inside a date, a time or a number
//   are not, except the blanks that separate the date from the time.
// - Dates: three fields in the order of the short date form, joined by the date separator; day and
//   month of one or two digits (a period's month of two), the year of exactly four. A missing year or
//   a two-digit year is refused, since reading one would need a clock and a century rule the fields do
//   not show.
// - Times: hours and minutes, optionally seconds, each of one or two digits, joined by the time
//   separator; 0-23, 0-59, 0-59. No fractions of a second, no am/pm.
// - Numbers: an optional sign, digits with at most one decimal separator, an optional exponent
//   (the general number form writes one for very large and very small values). Thousands separators
//   are refused, so "1.234" under pt-BR is never silently read as 1.234 or 1234.
// Only the digits "0" to "9" count as digits.

namespace kelo {

using relogio::FormatSettings;
using relogio::TDateTime;

using characters::isDigit;

namespace {

bool allDigits(QStringView text) {
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// A field of minDigits to maxDigits digits, or -1.
int readField(QStringView field, int minDigits, int maxDigits) {
    if (field.size() < minDigits || field.size() > maxDigits || !allDigits(field))
        return -1;
    int value = 0;
    for (QChar c : field)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// Where day, month and year stand in the short date form (0, 1 or 2 each).
struct DateOrder {
    int day = 0, month = 1, year = 2;
};

DateOrder dateOrderOf(const QString& shortDateFormat) {
    DateOrder order;
    std::array<QChar, 3> seen{};
    int count = 0;
    for (QChar c : shortDateFormat.toLower()) {
        if ((c == u'd' || c == u'm' || c == u'y') && count < 3 &&
            std::find(seen.begin(), seen.end(), c) == seen.end())
            seen[count++] = c;
    }
    if (count != 3)
        return order;
    for (int i = 0; i < 3; ++i) {
        if (seen[i] == u'd')
            order.day = i;
        else if (seen[i] == u'm')
            order.month = i;
        else
            order.year = i;
    }
    return order;
}

std::optional<QDate> parseDate(QStringView text, const FormatSettings& settings) {
    const auto parts = text.split(settings.dateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    const DateOrder order = dateOrderOf(settings.shortDateFormat);
    const int day = readField(parts[order.day], 1, 2);
    const int month = readField(parts[order.month], 1, 2);
    const int year = readField(parts[order.year], 4, 4);
    if (day < 0 || month < 0 || year < 1)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(QStringView text, const FormatSettings& settings) {
    const auto parts = text.split(settings.timeSeparator);
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const int hour = readField(parts[0], 1, 2);
    const int minute = readField(parts[1], 1, 2);
    const int second = parts.size() == 3 ? readField(parts[2], 1, 2) : 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

} // namespace

int documentCharValue(QChar c) {
    if (isDigit(c) || (c >= u'A' && c <= u'Z'))
        return c.unicode() - u'0';
    return -1;
}

bool cnpjLetterAllowedAt(qsizetype index) {
    return index >= 0 && index < 12;
}

bool nfeKeyLetterAllowedAt(qsizetype index) {
    // The key's 7th to 20th characters are the emitter's CNPJ; its last two are check digits.
    return cnpjLetterAllowedAt(index - 6);
}

bool ValidarCpfCnpj(const QString& text) {
    const QString number = documentCharacters(text);
    auto a = [&](int i) { return documentCharValue(number[i - 1]); }; // a1, a2, … as in the rule
    auto checkDigit = [](int sum) {
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    // A letter counts as a character of a CNPJ, so a number holding one is no CPF; the check digits
    // are digits in both.
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (!isDigit(number[i]) && (number.size() != 14 || !cnpjLetterAllowedAt(i)))
            return false;
    }

    if (number.size() == 14) {
        static constexpr int w1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        static constexpr int w2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
        int s1 = 0;
        for (int i = 1; i <= 12; ++i)
            s1 += w1[i - 1] * a(i);
        const int v1 = checkDigit(s1);
        int s2 = 2 * v1;
        for (int i = 1; i <= 12; ++i)
            s2 += w2[i - 1] * a(i);
        const int v2 = checkDigit(s2);
        return v1 == a(13) && v2 == a(14);
    }
    if (number.size() == 11) {
        int s1 = 0;
        for (int i = 1; i <= 9; ++i)
            s1 += (11 - i) * a(i);
        const int v1 = checkDigit(s1);
        int s2 = 2 * v1;
        for (int i = 1; i <= 9; ++i)
            s2 += (12 - i) * a(i);
        const int v2 = checkDigit(s2);
        return v1 == a(10) && v2 == a(11);
    }
    return false;
}

QString DigitoChaveNFe(const QString& text) {
    int sum = 0;
    int weight = 2;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        const int value = documentCharValue(c);
        if (value < 0)
            throw relogio::Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(c));
        // Kept reduced, so that no length of text can overflow the sum.
        sum = (sum + value * weight) % 11;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int d = 11 - sum;
    return d >= 10 ? QStringLiteral("0") : QString(QChar(u'0' + d));
}

bool ValidarChaveNFe(const QString& text) {
    // A character out of place is a refused key, not a conversion failure.
    if (text.size() != 44)
        return false;
    QString key = text;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] >= u'a' && key[i] <= u'z')
            key[i] = key[i].toUpper();
        if (!isDigit(key[i]) && (documentCharValue(key[i]) < 0 || !nfeKeyLetterAllowedAt(i)))
            return false;
    }
    return key.right(1) == DigitoChaveNFe(key.left(43));
}

std::optional<TDateTime> ValidarData(const QString& text, const FormatSettings& settings) {
    const auto date = parseDate(trimBlanks(text), settings);
    if (!date)
        return std::nullopt;
    return relogio::fromDate(*date);
}

std::optional<TDateTime> ValidarHora(const QString& text, const FormatSettings& settings) {
    const auto time = parseTime(trimBlanks(text), settings);
    if (!time)
        return std::nullopt;
    return relogio::fromTime(*time);
}

std::optional<TDateTime> ValidarDataHora(const QString& text, const FormatSettings& settings) {
    const QStringView trimmed = trimBlanks(text);
    qsizetype gap = 0;
    while (gap < trimmed.size() && trimmed[gap].unicode() > 32)
        ++gap;
    const auto date = parseDate(trimmed.first(gap), settings);
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (gap < trimmed.size()) {
        const auto parsed = parseTime(trimBlanks(trimmed.sliced(gap)), settings);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return relogio::encodeDateTime(*date, time);
}

std::optional<TDateTime> ValidarCompetencia(const QString& text, const FormatSettings& settings) {
    const QStringView period = trimBlanks(text);
    // FormatarCompetencia lays a period out from its digits alone, so an accepted one-digit month would
    // come back shifted ("1/2018" as "12/018 "): the month takes two digits here.
    if (period.indexOf(settings.dateSeparator) != 2)
        return std::nullopt;
    return ValidarData(QStringLiteral("01/") + period.toString(), settings);
}

std::optional<double> ValidarValor(const QString& text, const FormatSettings& settings) {
    const std::optional<NumberParts> parts = splitNumber(text, settings.decimalSeparator);
    if (!parts)
        return std::nullopt;
    // The number again in the C locale's notation, for the one correctly rounded conversion.
    QString plain = parts->sign.toString() + parts->integral.toString();
    if (parts->hasSeparator)
        plain += u'.' + parts->fraction.toString();
    if (!parts->exponent.isEmpty())
        plain += u'e' + parts->exponent.toString();
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool ValidarData(const QString& text) {
    return ValidarData(text, relogio::formatSettings()).has_value();
}
bool ValidarHora(const QString& text) {
    return ValidarHora(text, relogio::formatSettings()).has_value();
}
bool ValidarDataHora(const QString& text) {
    return ValidarDataHora(text, relogio::formatSettings()).has_value();
}
bool ValidarCompetencia(const QString& text) {
    return ValidarCompetencia(text, relogio::formatSettings()).has_value();
}
bool ValidarValor(const QString& text) {
    return ValidarValor(text, relogio::formatSettings()).has_value();
}

} // namespace kelo
