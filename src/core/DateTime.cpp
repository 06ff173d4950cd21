// TDateTime arithmetic and its format routines in the pt-BR notation.
#include "DateTime.h"

#include <cmath>

namespace relogio {

namespace {
// Day zero of TDateTime: fromDate counts days from it and dateOf adds them back, so 1899-12-31 is
// 1 and 1899-12-29 is -1.
const QDate Epoch(1899, 12, 30);

QString portugueseMonth(int month, bool longForm) {
    static const char* const longNames[] = {"janeiro",  "fevereiro", "março",    "abril",
                                            "maio",     "junho",     "julho",    "agosto",
                                            "setembro", "outubro",   "novembro", "dezembro"};
    // The month runs 1 to 12; the short form is the first three letters of the long name, "março"
    // giving "mar".
    QString name = QString::fromUtf8(longNames[month - 1]);
    return longForm ? name : name.left(3);
}

QString portugueseDay(int dayOfWeek, bool longForm) {
    // Qt counts Monday as 1.
    static const char* const longNames[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                            "sexta-feira",   "sábado",      "domingo"};
    // The short form cuts the long name to three letters: "segunda-feira" gives "seg", "sábado"
    // gives "sáb".
    QString name = QString::fromUtf8(longNames[dayOfWeek - 1]);
    return longForm ? name : name.left(3);
}

QString pad(int value, int width) {
    // A number wider than the width is not cut: pad(2026, 2) gives "2026".
    return QString::number(value).rightJustified(width, u'0');
}

// Splits the value into whole days and milliseconds of the day, carrying a rounding up to midnight.
void split(TDateTime value, qint64& days, qint64& msecs) {
    // Days truncate toward zero and the fraction is taken by magnitude: -1.25 gives days -1 and
    // msecs 21600000 (06:00), matching encodeDateTime.
    double whole = std::trunc(value);
    days = static_cast<qint64>(whole);
    msecs = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // A fraction that rounds to a full day moves to the next day away from zero: 0.9999999999
    // becomes day 1 at 00:00.
    if (msecs >= static_cast<qint64>(MSecsPerDay)) {
        msecs -= static_cast<qint64>(MSecsPerDay);
        days += value < 0 ? -1 : 1;
    }
}
} // namespace

TDateTime fromDate(const QDate& date) {
    return static_cast<double>(Epoch.daysTo(date));
}

TDateTime fromTime(const QTime& time) {
    return time.msecsSinceStartOfDay() / MSecsPerDay;
}

TDateTime encodeDateTime(const QDate& date, const QTime& time) {
    double days = fromDate(date);
    double fraction = fromTime(time);
    // Before day zero the fraction is subtracted so its size still counts forward from midnight:
    // 1899-12-29 (-1) at 06:00 gives -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

TDateTime fromQDateTime(const QDateTime& dateTime) {
    return encodeDateTime(dateTime.date(), dateTime.time());
}

QDate dateOf(TDateTime value) {
    qint64 days, msecs;
    split(value, days, msecs);
    return Epoch.addDays(days);
}

QTime timeOf(TDateTime value) {
    qint64 days, msecs;
    split(value, days, msecs);
    // After split, msecs is below MSecsPerDay, so it fits an int and makes a valid time.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
}

QDateTime toQDateTime(TDateTime value) {
    return QDateTime(dateOf(value), timeOf(value), Qt::UTC);
}

QString formatDateTime(const QString& format, TDateTime value, const FormatSettings& settings) {
    const QDate date = dateOf(value);
    const QTime time = timeOf(value);
    QString out;
    bool lastWasHour = false;
    // Whether the format holds an am/pm marker decides the 12-hour clock, as in the format notation.
    const QString lower = format.toLower();
    // The clock is chosen once for the whole format, so an "h" ahead of the marker already reads
    // 12-hour: "hh:nn am/pm" at 14:05 gives "02:05 pm".
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                            lower.contains(QLatin1String("ampm"));
    const int n = format.size();
    int i = 0;
    auto runOf = [&](QChar c) {
        int j = i;
        // Counts the characters from i that equal c ignoring case; i itself is not moved.
        while (j < n && format[j].toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            // The text between the quotes is copied without them; an unclosed quote takes the rest
            // of the format, and i then ends past n.
            int end = format.indexOf(c, i + 1);
            if (end < 0)
                end = n;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'/') {
            out += settings.dateSeparator;
            ++i;
            continue;
        }
        if (c == u':') {
            out += settings.timeSeparator;
            ++i;
            continue;
        }
        if (lc == u'a') {
            const int hour = time.hour();
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                QString marker = hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                // The marker takes the case of its first letter: "AM/PM" gives "AM", "am/pm" gives
                // "am".
                out += format[i].isUpper() ? marker.toUpper() : marker;
                i += 5;
                continue;
            }
            if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                QString marker = hour < 12 ? QStringLiteral("a") : QStringLiteral("p");
                out += format[i].isUpper() ? marker.toUpper() : marker;
                i += 3;
                continue;
            }
            if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
                continue;
            }
        }
        const int run = runOf(lc);
        bool hourToken = false;
        if (lc == u'd') {
            if (run >= 6)
                out += formatDateTime(settings.longDateFormat, value, settings);
            else if (run == 5)
                out += formatDateTime(settings.shortDateFormat, value, settings);
            else if (run == 4)
                out += portugueseDay(date.dayOfWeek(), true);
            else if (run == 3)
                out += portugueseDay(date.dayOfWeek(), false);
            else
                out += pad(date.day(), run);
            // A run longer than six is taken six at a time; what is left is read again as a new
            // run.
            i += std::min(run, 6);
        } else if (lc == u'm') {
            // Only a run of one or two right after an hour token is minutes; "mmm" after "hh"
            // still gives the month name.
            if (lastWasHour && run <= 2) {
                out += pad(time.minute(), run);
            } else if (run >= 4) {
                out += portugueseMonth(date.month(), true);
            } else if (run == 3) {
                out += portugueseMonth(date.month(), false);
            } else {
                out += pad(date.month(), run);
            }
            i += std::min(run, 4);
        } else if (lc == u'y') {
            // A run of one or two gives the last two digits of the year; three or more give four
            // digits, and a run of five is read as "yyyy" then "y", so 2026 gives "202626".
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            i += run <= 2 ? run : std::min(run, 4);
        } else if (lc == u'h') {
            int hour = time.hour();
            if (twelveHour) {
                // On the 12-hour clock, hour 0 becomes 12 and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += pad(hour, std::min(run, 2));
            i += std::min(run, 2);
            hourToken = true;
        } else if (lc == u'n') {
            out += pad(time.minute(), std::min(run, 2));
            i += std::min(run, 2);
        } else if (lc == u's') {
            out += pad(time.second(), std::min(run, 2));
            i += std::min(run, 2);
        } else if (lc == u'z') {
            // A single "z" is unpadded, so 5 ms gives "5". "zzz" gives "005". "zz" is read as two
            // single "z".
            out += run >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            i += run >= 3 ? 3 : 1;
        } else if (lc == u't') {
            out += formatDateTime(run >= 2 ? settings.longTimeFormat : settings.shortTimeFormat, value,
                                  settings);
            i += std::min(run, 2);
        } else if (lc == u'c') {
            out += dateTimeToStr(value, settings);
            // Each "c" is one token, so "cc" writes the date-time twice.
            i += 1;
        } else {
            // Literals return before lastWasHour is updated, so the separator in "hh:mm" leaves
            // the minute reading in place.
            out += c;
            ++i;
            // Blanks and punctuation between hours and "m" keep the minute reading ("hh mm").
            continue;
        }
        // Any token other than an hour clears the flag, so "hh dd mm" gives the month.
        lastWasHour = hourToken;
    }
    return out;
}

QString dateToStr(TDateTime value, const FormatSettings& settings) {
    return formatDateTime(settings.shortDateFormat, value, settings);
}

QString timeToStr(TDateTime value, const FormatSettings& settings) {
    return formatDateTime(settings.longTimeFormat, value, settings);
}

QString dateTimeToStr(TDateTime value, const FormatSettings& settings) {
    QString text = dateToStr(value, settings);
    // timeOf rounds to the millisecond, so a value within half a millisecond of midnight prints
    // the date alone.
    if (timeOf(value) != QTime(0, 0))
        text += u' ' + timeToStr(value, settings);
    return text;
}

} // namespace relogio
