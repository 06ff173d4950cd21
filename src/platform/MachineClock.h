// The machine's clock and time zone: SYSTEMTIME and the time-zone records, and their interface.
#pragma once

#include <array>
#include <cstdint>

namespace relogio::platform {

/// A date and time field by field, as Windows' SYSTEMTIME.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

/// Windows' TIME_ZONE_INFORMATION: names are fixed fields of 32 UTF-16 units ending in a NUL.
struct TimeZoneInformation {
    std::int32_t bias = 0;
    std::array<char16_t, 32> standardName{};
    SystemTime standardDate;
    std::int32_t standardBias = 0;
    std::array<char16_t, 32> daylightName{};
    SystemTime daylightDate;
    std::int32_t daylightBias = 0;
};

/// Windows' DYNAMIC_TIME_ZONE_INFORMATION.
struct DynamicTimeZoneInformation : TimeZoneInformation {
    std::array<char16_t, 128> timeZoneKeyName{};
    bool dynamicDaylightTimeDisabled = false;
};

/// The machine's time zone and clock.
class MachineClock {
public:
    virtual ~MachineClock() = default;

    /// The machine's current zone (GetTimeZoneInformation).
    virtual TimeZoneInformation timeZoneInformation() = 0;
    /// The machine's current zone with its key name (GetDynamicTimeZoneInformation).
    virtual DynamicTimeZoneInformation dynamicTimeZoneInformation() = 0;
    /// Installs a zone (SetTimeZoneInformation); false with the last error set when refused.
    virtual bool setTimeZoneInformation(const TimeZoneInformation& zone) = 0;
    /// Installs a zone with its key name (SetDynamicTimeZoneInformation); false also when the
    /// system does not have the call.
    virtual bool setDynamicTimeZoneInformation(const DynamicTimeZoneInformation& zone) = 0;
    /// The clock in UTC (GetSystemTime).
    virtual SystemTime systemTime() = 0;
    /// Sets the clock from a UTC time (SetSystemTime); false with the last error set when refused.
    virtual bool setSystemTime(const SystemTime& time) = 0;
    /// The clock in the machine's zone (GetLocalTime).
    virtual SystemTime localTime() = 0;
    /// Tells every top-level window that the settings changed (WM_WININICHANGE), and waits for them.
    virtual void broadcastSettingChange() = 0;
    /// The major number of the running Windows version.
    virtual std::uint32_t windowsMajorVersion() = 0;
};

} // namespace relogio::platform
