// The emulated machine's clock and time zone, kept in clock.ini as an offset from the real clock.
#include "EmulatedParts.h"
#include "FileIo.h"
#include "IniDocument.h"
#include "LastError.h"
#include "Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace relogio::platform::emulated {
namespace {

using Milliseconds = std::int64_t;
constexpr Milliseconds MillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 for a civil date, and back (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Moving January and February to the year before puts the leap day at the end of the counted
    // year. For 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 584388+135080-719468
    // gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// This is the inverse of daysFromCivil. A negative remainder is moved into the day before: -1 ms
// gives days -1 and rest 86399999, which is 1969-12-31 23:59:59.999.
SystemTime fromMilliseconds(Milliseconds since1970) {
    std::int64_t days = since1970 / MillisecondsPerDay;
    Milliseconds rest = since1970 % MillisecondsPerDay;
    if (rest < 0) {
        rest += MillisecondsPerDay;
        --days;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    SystemTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(m);
    t.day = static_cast<std::uint16_t>(d);
    // Sunday is 0. Adding 11 keeps the result non-negative for days before 1970: day 0 gives 4
    // (Thursday), and day -1 gives 10%7=3 (Wednesday).
    t.dayOfWeek = static_cast<std::uint16_t>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    t.hour = static_cast<std::uint16_t>(rest / 3'600'000);
    t.minute = static_cast<std::uint16_t>(rest / 60'000 % 60);
    t.second = static_cast<std::uint16_t>(rest / 1000 % 60);
    t.milliseconds = static_cast<std::uint16_t>(rest % 1000);
    return t;
}

// dayOfWeek is not checked. The day is checked against the month's real length, taken as the gap
// between two first-of-month day numbers: February 2023 gives 28, so day 29 is refused, while
// February 2024 gives 29.
bool valid(const SystemTime& t) {
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 ||
        t.minute > 59 || t.second > 59 || t.milliseconds > 999)
        return false;
    const std::int64_t first = daysFromCivil(t.year, t.month, 1);
    const std::int64_t next =
        t.month == 12 ? daysFromCivil(t.year + 1, 1, 1) : daysFromCivil(t.year, t.month + 1, 1);
    return t.day <= next - first;
}

// dayOfWeek is ignored. The LL literals widen each product to 64 bits before it is summed.
Milliseconds toMilliseconds(const SystemTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * MillisecondsPerDay + t.hour * 3'600'000LL +
           t.minute * 60'000LL + t.second * 1000LL + t.milliseconds;
}

Milliseconds realNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// There are eight comma-separated fields in the order parseDate reads them back.
std::string dateText(const SystemTime& t) {
    std::ostringstream out;
    out << t.year << ',' << t.month << ',' << t.dayOfWeek << ',' << t.day << ',' << t.hour << ',' << t.minute
        << ',' << t.second << ',' << t.milliseconds;
    return out.str();
}

// Fields that are missing stay 0, so an empty text gives an all-zero time. Text that is not a
// number also reads as 0, through strtoul. The fields fill the SystemTime members in declaration
// order.
SystemTime parseDate(const std::string& text) {
    std::uint16_t fields[8] = {};
    std::istringstream in(text);
    for (auto& field : fields) {
        std::string part;
        if (!std::getline(in, part, ','))
            break;
        field = static_cast<std::uint16_t>(std::strtoul(part.c_str(), nullptr, 10));
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
}

// The fallback is used only when the key is absent. A key that is present but not numeric gives 0
// from strtol.
std::int32_t number(const IniDocument& ini, const char* section, const char* key, std::int32_t fallback) {
    const auto text = ini.value(section, key);
    return text ? static_cast<std::int32_t>(std::strtol(text->c_str(), nullptr, 10)) : fallback;
}

// A machine that has just been set up in Brasília: the zone this tool is most often run in.
constexpr const char* DefaultStandardName = "E. South America Standard Time";
constexpr const char* DefaultDaylightName = "E. South America Daylight Time";

// The clock file is loaded anew on every call, and nothing is cached between calls. The token
// state is shared, so a privilege enabled through it elsewhere counts here.
class EmulatedClock : public MachineClock {
public:
    EmulatedClock(HostFolder folder, std::shared_ptr<TokenState> token)
        : folder_(std::move(folder)), token_(std::move(token)) {}

    TimeZoneInformation timeZoneInformation() override { return dynamicTimeZoneInformation(); }

    DynamicTimeZoneInformation dynamicTimeZoneInformation() override {
        const IniDocument ini = IniDocument::load(folder_.clock());
        DynamicTimeZoneInformation zone;
        // The default bias of 180 minutes goes with the default names, giving UTC-3 in localTime.
        zone.bias = number(ini, "TimeZone", "Bias", 180);
        setName(zone.standardName, ini.value("TimeZone", "StandardName", DefaultStandardName));
        zone.standardDate = parseDate(ini.value("TimeZone", "StandardDate", ""));
        zone.standardBias = number(ini, "TimeZone", "StandardBias", 0);
        setName(zone.daylightName, ini.value("TimeZone", "DaylightName", DefaultDaylightName));
        zone.daylightDate = parseDate(ini.value("TimeZone", "DaylightDate", ""));
        zone.daylightBias = number(ini, "TimeZone", "DaylightBias", -60);
        setName(zone.timeZoneKeyName, ini.value("TimeZone", "TimeZoneKeyName", DefaultStandardName));
        zone.dynamicDaylightTimeDisabled = number(ini, "TimeZone", "DynamicDaylightTimeDisabled", 0) != 0;
        return zone;
    }

    bool setTimeZoneInformation(const TimeZoneInformation& zone) override {
        if (!mayChangeZone())
            return false;
        DynamicTimeZoneInformation dynamic;
        // Only the base part is copied. The dynamic-only fields keep their default values and are
        // written as such.
        static_cast<TimeZoneInformation&>(dynamic) = zone;
        write(dynamic);
        return true;
    }

    // The version check comes before the privilege check, so an older version reports
    // CallNotImplemented even to a caller without the privilege.
    bool setDynamicTimeZoneInformation(const DynamicTimeZoneInformation& zone) override {
        // The call came with Windows 6 (Vista); an older emulated Windows does not have it.
        if (windowsMajorVersion() < 6) {
            setLastError(error::CallNotImplemented);
            return false;
        }
        if (!mayChangeZone())
            return false;
        write(zone);
        return true;
    }

    // The emulated time is the real clock plus the stored offset. An offset of 3600000 runs one
    // hour ahead.
    SystemTime systemTime() override { return fromMilliseconds(realNow() + offset()); }

    bool setSystemTime(const SystemTime& time) override {
        // The privilege is checked before the time's validity, so an unprivileged caller sees
        // PrivilegeNotHeld even for an invalid time.
        if (!token_->isEnabled(u"SeSystemtimePrivilege")) {
            setLastError(error::PrivilegeNotHeld);
            return false;
        }
        if (!valid(time)) {
            setLastError(error::InvalidParameter);
            return false;
        }
        IniDocument ini = IniDocument::load(folder_.clock());
        // The offset is stored rather than the time, so the emulated clock keeps running with the
        // real one. Setting the real time plus five minutes stores 300000.
        ini.setValue("Clock", "OffsetMilliseconds", std::to_string(toMilliseconds(time) - realNow()));
        ini.save(folder_.clock());
        // This must come after the save, because writeClockForFaketime reads the offset back from
        // the file.
        writeClockForFaketime(folder_);
        // This is set after the faketime write, whose failure is swallowed, so the call still
        // reports success.
        setLastError(error::Success);
        return true;
    }

    // Standard time all year: the zones this tool installs have no daylight saving.
    SystemTime localTime() override {
        const auto zone = timeZoneInformation();
        // Bias and standardBias are in minutes. For 180+0, 10800000 ms is subtracted, so 12:00
        // system time is 09:00 local.
        const Milliseconds bias = (static_cast<Milliseconds>(zone.bias) + zone.standardBias) * 60'000;
        return fromMilliseconds(realNow() + offset() - bias);
    }

    // The emulated machine has no other windows to tell.
    void broadcastSettingChange() override {}

    // An absent MajorVersion counts as 10, so the calls of version 6 and later are available by
    // default.
    std::uint32_t windowsMajorVersion() override {
        return static_cast<std::uint32_t>(
            number(IniDocument::load(folder_.clock()), "System", "MajorVersion", 10));
    }

private:
    template <typename Field> static void setName(Field& field, const std::string& text) {
        std::u16string name = fromUtf8(text);
        // The name is cut to leave room for the NUL, because setFieldText empties a field whose
        // text does not fit. For a 32-unit field, a 40-unit name keeps 31 units.
        if (name.size() >= field.size())
            name.resize(field.size() - 1);
        setFieldText(field, name);
    }

    Milliseconds offset() { return clockOffsetMilliseconds(folder_); }

    // From version 6 on, changing the zone needs SeTimeZonePrivilege; before that it needs
    // SeSystemtimePrivilege. Success clears the last error.
    bool mayChangeZone() {
        const char16_t* needed =
            windowsMajorVersion() >= 6 ? u"SeTimeZonePrivilege" : u"SeSystemtimePrivilege";
        if (!token_->isEnabled(needed)) {
            setLastError(error::PrivilegeNotHeld);
            return false;
        }
        setLastError(error::Success);
        return true;
    }

    void write(const DynamicTimeZoneInformation& zone) {
        // The file is loaded first so that the Clock and System sections survive the save.
        IniDocument ini = IniDocument::load(folder_.clock());
        ini.setValue("TimeZone", "Bias", std::to_string(zone.bias));
        ini.setValue("TimeZone", "StandardName", toUtf8(fieldText(zone.standardName)));
        ini.setValue("TimeZone", "StandardDate", dateText(zone.standardDate));
        ini.setValue("TimeZone", "StandardBias", std::to_string(zone.standardBias));
        ini.setValue("TimeZone", "DaylightName", toUtf8(fieldText(zone.daylightName)));
        ini.setValue("TimeZone", "DaylightDate", dateText(zone.daylightDate));
        ini.setValue("TimeZone", "DaylightBias", std::to_string(zone.daylightBias));
        ini.setValue("TimeZone", "TimeZoneKeyName", toUtf8(fieldText(zone.timeZoneKeyName)));
        ini.setValue("TimeZone", "DynamicDaylightTimeDisabled", zone.dynamicDaylightTimeDisabled ? "1" : "0");
        ini.save(folder_.clock());
    }

    // Only the folder and the token are held. All clock state lives in the folder's files.
    HostFolder folder_;
    std::shared_ptr<TokenState> token_;
};

} // namespace

// A missing offset gives 0, so a fresh folder runs at the real time.
std::int64_t clockOffsetMilliseconds(const HostFolder& folder) {
    const auto text = IniDocument::load(folder.clock()).value("Clock", "OffsetMilliseconds");
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

void writeClockForFaketime(const HostFolder& folder) {
    char text[32];
    // The offset is written in signed seconds with three decimals: -90500 ms gives "-90.500" and 0
    // gives "+0.000".
    std::snprintf(text, sizeof text, "%+.3f\n", static_cast<double>(clockOffsetMilliseconds(folder)) / 1000);
    try {
        replaceFile(folder.clockForFaketime(), text);
    } catch (const std::exception&) {
        // A folder that cannot take it leaves a database started from it on the offset it last read.
    }
}

// The clock shares the token state it is given with whatever else holds it.
std::shared_ptr<MachineClock> makeClock(const HostFolder& folder, std::shared_ptr<TokenState> token) {
    return std::make_shared<EmulatedClock>(folder, std::move(token));
}

} // namespace relogio::platform::emulated
