// A zone record turned into what Windows installs.
#include "ZoneInstall.h"

#include "Text.h"
#include "TimeSyncScript.h"

#include <QDate>
#include <cmath>
#include <cstdlib>

namespace relogio::app {

QByteArray registryScript() {
    return QByteArray(services::TimeSyncScript.data(), static_cast<qsizetype>(services::TimeSyncScript.size()));
}

platform::TimeZoneInformation BuildTimeZoneInformation(const TMyTZI& zone) {
    platform::TimeZoneInformation info;
    info.bias = zone.PartialTZI.Bias;
    platform::setFieldText(info.standardName, zone.Std.toStdU16String());
    info.standardDate = {};
    info.standardBias = zone.PartialTZI.StdBias;
    platform::setFieldText(info.daylightName, zone.Dlt.toStdU16String());
    info.daylightDate = {};
    info.daylightBias = zone.PartialTZI.DltBias;
    return info;
}

platform::DynamicTimeZoneInformation BuildDynamicTimeZoneInformation(const TMyTZI& zone) {
    platform::DynamicTimeZoneInformation info;
    static_cast<platform::TimeZoneInformation&>(info) = BuildTimeZoneInformation(zone);
    platform::setFieldText(info.timeZoneKeyName, zone.KeyName.toStdU16String());
    info.dynamicDaylightTimeDisabled = true;
    return info;
}

platform::SystemTime newSystemTime(const platform::SystemTime& utcNow, TDateTime typedTime,
                                   std::int32_t bias) {
    constexpr std::int64_t Day = 86'400'000;
    // TDateTime counts days, so its fraction is the time of day, and the bias in minutes over 1440
    // is days too: typed 0.5 (noon) with bias 180 gives 0.625 of a day, 54,000,000 ms, 15:00 UTC.
    const auto sum = static_cast<std::int64_t>(std::llround((typedTime + bias / 1440.0) * Day));
    // Any whole days are dropped and a negative sum wraps forward: -3,600,000 ms becomes
    // 82,800,000, 23:00.
    const std::int64_t timeOfDay = (sum % Day + Day) % Day;
    const std::int64_t now =
        utcNow.hour * 3'600'000LL + utcNow.minute * 60'000LL + utcNow.second * 1000LL + utcNow.milliseconds;
    // Compares the day before, today and the day after by distance from now; the strict comparison
    // keeps today on a tie. With now 23:50 and new time 00:10, tomorrow is 20 minutes away and
    // wins.
    int shift = 0;
    for (int candidate : {-1, 1})
        if (std::llabs(candidate * Day + timeOfDay - now) < std::llabs(shift * Day + timeOfDay - now))
            shift = candidate;
    const QDate date = QDate(utcNow.year, utcNow.month, utcNow.day).addDays(shift);
    platform::SystemTime time;
    time.year = static_cast<std::uint16_t>(date.year());
    time.month = static_cast<std::uint16_t>(date.month());
    time.day = static_cast<std::uint16_t>(date.day());
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into 0.
    time.dayOfWeek = static_cast<std::uint16_t>(date.dayOfWeek() % 7); // SYSTEMTIME counts from Sunday
    // Because timeOfDay stays below one day, the hour is always 0 to 23.
    time.hour = static_cast<std::uint16_t>(timeOfDay / 3'600'000);
    time.minute = static_cast<std::uint16_t>(timeOfDay / 60'000 % 60);
    time.second = static_cast<std::uint16_t>(timeOfDay / 1000 % 60);
    time.milliseconds = static_cast<std::uint16_t>(timeOfDay % 1000);
    return time;
}

} // namespace relogio::app
