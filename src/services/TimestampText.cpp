// PostgreSQL's date and time texts read as wall-clock values.
#include "TimestampText.h"

#include "Error.h"

#include <QRegularExpression>

namespace relogio::services {

namespace {

Error notADateAndTime(const QString& text) {
    return Error(QStringLiteral("\"%1\" não é uma data e hora válida.").arg(text));
}

} // namespace

// The text is trimmed before matching, but any error quotes it as it was given.
TDateTime parseTimestampText(const QString& text) {
    // The pattern has an optional date (a year of four or more digits), an optional blank or "T",
    // an optional time with any number of fraction digits, and an optional offset. The offset is
    // matched but never captured, so "12:34:56.789+03:30" reads as 12:34:56.789.
    static const QRegularExpression form(QStringLiteral(
        R"(^(?:(\d{4,})-(\d{2})-(\d{2}))?[ T]?(?:(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?)?(?:[+-]\d{2}(?::?\d{2}){0,2})?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = form.match(trimmed);
    // Every part of the pattern is optional, so a lone "T" would match; a text needs a date or a
    // time to be read.
    if (trimmed.isEmpty() || !m.hasMatch() || (m.captured(1).isEmpty() && m.captured(4).isEmpty()))
        throw notADateAndTime(text);
    // A time alone keeps this day as its date.
    QDate date(1899, 12, 30);
    if (!m.captured(1).isEmpty())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Fractions are padded or cut to three digits: "5" gives 500 ms and "123456" gives 123 ms.
        const int msec = m.captured(7).leftJustified(3, u'0').left(3).toInt();
        const int hour = m.captured(4).toInt();
        // The time type may say 24:00:00, the end of the day.
        if (hour == 24 && m.captured(5).toInt() == 0 && m.captured(6).toInt() == 0 && msec == 0) {
            // 24:00:00 becomes midnight of the next day; with no date, the day after the default
            // one.
            date = date.addDays(1);
        } else {
            time = QTime(hour, m.captured(5).toInt(), m.captured(6).toInt(), msec);
        }
    }
    // An impossible date or time, such as month 13 or hour 25, builds an invalid QDate or QTime
    // and is rejected here.
    if (!date.isValid() || !time.isValid())
        throw notADateAndTime(text);
    return encodeDateTime(date, time);
}

} // namespace relogio::services
