// The Win32 clock and time zone, with SetDynamicTimeZoneInformation looked up at run time.
#include "Handles.h"
#include "Win32Parts.h"

#include <cstring>

namespace relogio::platform::win32 {
namespace {

// Aggregate initialization fills SystemTime's members in declaration order, so they must be
// declared in SYSTEMTIME's order: year, month, day of week, day, hour, minute, second,
// milliseconds.
SystemTime fromSystem(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// The reverse of the function above, with the same reliance on member order; the day of week is
// passed through as given.
SYSTEMTIME toSystem(const SystemTime& t) {
    return {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
}

// Copies to.size() UTF-16 units whole, the terminator and anything after it included, so the Win32
// array read from must be at least that long; the static_assert stops a build where WCHAR is not
// two bytes.
template <typename Field> void copyName(Field& to, const WCHAR* from) {
    static_assert(sizeof(WCHAR) == sizeof(char16_t));
    std::memcpy(to.data(), from, to.size() * sizeof(char16_t));
}

// Serves both TIME_ZONE_INFORMATION and DYNAMIC_TIME_ZONE_INFORMATION, which carry these members
// under the same names.
template <typename Info> void fromSystem(TimeZoneInformation& to, const Info& from) {
    to.bias = from.Bias;
    copyName(to.standardName, from.StandardName);
    to.standardDate = fromSystem(from.StandardDate);
    to.standardBias = from.StandardBias;
    copyName(to.daylightName, from.DaylightName);
    to.daylightDate = fromSystem(from.DaylightDate);
    to.daylightBias = from.DaylightBias;
}

// Each name is copied at the size of the Win32 array, so the matching TimeZoneInformation field
// must hold at least that many bytes.
template <typename Info> void toSystem(Info& to, const TimeZoneInformation& from) {
    to.Bias = from.bias;
    std::memcpy(to.StandardName, from.standardName.data(), sizeof to.StandardName);
    to.StandardDate = toSystem(from.standardDate);
    to.StandardBias = from.standardBias;
    std::memcpy(to.DaylightName, from.daylightName.data(), sizeof to.DaylightName);
    to.DaylightDate = toSystem(from.daylightDate);
    to.DaylightBias = from.daylightBias;
}

class Win32Clock : public MachineClock {
public:
    // GetProcAddress gives null for a function kernel32 lacks, and the pointer then stays null;
    // the cast through void* turns its generic result into the exact function type.
    Win32Clock() {
        // Not imported: older Windows do not have them, and a missing import stops the program at load.
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        getDynamic_ = reinterpret_cast<GetDynamic>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetDynamicTimeZoneInformation")));
        setDynamic_ = reinterpret_cast<SetDynamic>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetDynamicTimeZoneInformation")));
    }

    TimeZoneInformation timeZoneInformation() override {
        TIME_ZONE_INFORMATION info{};
        GetTimeZoneInformation(&info);
        TimeZoneInformation zone;
        fromSystem(zone, info);
        return zone;
    }

    DynamicTimeZoneInformation dynamicTimeZoneInformation() override {
        DynamicTimeZoneInformation zone;
        if (getDynamic_) {
            DYNAMIC_TIME_ZONE_INFORMATION info{};
            getDynamic_(&info);
            fromSystem(zone, info);
            copyName(zone.timeZoneKeyName, info.TimeZoneKeyName);
            zone.dynamicDaylightTimeDisabled = info.DynamicDaylightTimeDisabled != 0;
        } else {
            // Without the dynamic call only the fields shared with TimeZoneInformation are filled;
            // the key name and the disabled flag keep the values of a default
            // DynamicTimeZoneInformation.
            static_cast<TimeZoneInformation&>(zone) = timeZoneInformation();
        }
        return zone;
    }

    bool setTimeZoneInformation(const TimeZoneInformation& zone) override {
        TIME_ZONE_INFORMATION info{};
        toSystem(info, zone);
        return SetTimeZoneInformation(&info) != FALSE;
    }

    bool setDynamicTimeZoneInformation(const DynamicTimeZoneInformation& zone) override {
        // ERROR_CALL_NOT_IMPLEMENTED lets a caller that reads the last error tell a missing
        // function from a refused change.
        if (!setDynamic_) {
            SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
            return false;
        }
        DYNAMIC_TIME_ZONE_INFORMATION info{};
        toSystem(info, zone);
        std::memcpy(info.TimeZoneKeyName, zone.timeZoneKeyName.data(), sizeof info.TimeZoneKeyName);
        info.DynamicDaylightTimeDisabled = zone.dynamicDaylightTimeDisabled ? TRUE : FALSE;
        return setDynamic_(&info) != FALSE;
    }

    // GetSystemTime gives UTC; localTime below gives the time in the current zone.
    SystemTime systemTime() override {
        SYSTEMTIME t{};
        GetSystemTime(&t);
        return fromSystem(t);
    }

    bool setSystemTime(const SystemTime& time) override {
        const SYSTEMTIME t = toSystem(time);
        return SetSystemTime(&t) != FALSE;
    }

    SystemTime localTime() override {
        SYSTEMTIME t{};
        GetLocalTime(&t);
        return fromSystem(t);
    }

    // SendMessageW to HWND_BROADCAST goes to every top-level window and returns only after each
    // has handled it, so a window that does not answer holds this call.
    void broadcastSettingChange() override { SendMessageW(HWND_BROADCAST, WM_WININICHANGE, 1, 0); }

    std::uint32_t windowsMajorVersion() override {
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
        // The record starts zeroed, so if GetVersionExW fails the result is 0.
        GetVersionExW(&version);
        return version.dwMajorVersion;
    }

private:
    using GetDynamic = DWORD(WINAPI*)(DYNAMIC_TIME_ZONE_INFORMATION*);
    using SetDynamic = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*);
    GetDynamic getDynamic_ = nullptr;
    SetDynamic setDynamic_ = nullptr;
};

} // namespace

std::shared_ptr<MachineClock> makeClock() {
    return std::make_shared<Win32Clock>();
}

} // namespace relogio::platform::win32
