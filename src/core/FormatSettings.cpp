// The Brazilian format settings, and the process's current settings.
#include "FormatSettings.h"

namespace relogio {

// Fills every field of the struct, so a setting added to FormatSettings and not set here keeps
// only its default.
FormatSettings FormatSettings::brazilian() {
    FormatSettings s;
    s.dateSeparator = u'/';
    s.timeSeparator = u':';
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    s.shortTimeFormat = QStringLiteral("hh:nn");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.currencyString = QStringLiteral("R$");
    s.currencyDecimals = 2;
    return s;
}

namespace {
// A function-local static is built on the first call from either accessor, so reads and writes
// share one instance that starts Brazilian even when reached during other static initialisation.
FormatSettings& current() {
    static FormatSettings settings = FormatSettings::brazilian();
    return settings;
}
} // namespace

const FormatSettings& formatSettings() {
    return current();
}

void setFormatSettings(const FormatSettings& settings) {
    // Copies over the shared instance, so a reference taken earlier from formatSettings() sees the
    // new values.
    current() = settings;
}

} // namespace relogio
