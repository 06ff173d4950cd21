// The privilege change against the emulated host on Linux and against the Win32 host under Wine: the
// system's answers, and the clock's setters that want the privileges it enables.
#include "HostContract.h"
#include "PrivilegeChange.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace relogio::services {
namespace {

using namespace platform;
using PrivilegeChangeContract = platform::testing::HostContract;

// A privilege name, whether to enable or disable it, and the system error code changePrivilege
// should return, 0 meaning success.
struct PrivilegeCase {
    const char16_t* name;
    bool enable;
    std::uint32_t error;
    // Prints the name and the direction, since the same name appears in two cases.
    friend void PrintTo(const PrivilegeCase& c, std::ostream* out) {
        *out << toUtf8(c.name) << (c.enable ? " enabled" : " disabled");
    }
};

// The contract fixture with parameters added, so each case runs against whichever host the backend
// supplies.
class HostPrivileges : public PrivilegeChangeContract, public ::testing::WithParamInterface<PrivilegeCase> {};

TEST_P(HostPrivileges, ChangeAnswersTheSystemsError) {
    const PrivilegeCase& c = GetParam();
    EXPECT_EQ(changePrivilege(host(), c.name, c.enable), c.error);
    // The system's own text for the code (not the fallback naming the number), without the line
    // end that the system's message table puts after it.
    const auto text = host().errors().errorText(c.error);
    EXPECT_EQ(text.find(u"System error"), std::u16string::npos) << toUtf8(text);
    EXPECT_EQ(text.find_first_of(u"\r\n"), std::u16string::npos) << toUtf8(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostPrivileges,
                         ::testing::Values(PrivilegeCase{u"SeSystemtimePrivilege", true, 0}, // held
                                           PrivilegeCase{u"SeSystemtimePrivilege", false,
                                                         0}, // held, disabled again
                                           PrivilegeCase{u"SeCreateTokenPrivilege", true, 1300}, // not held
                                           PrivilegeCase{u"SeNoSuchPrivilege", true, 1313}));    // unknown

// Skipped with the backend's reason when it reports one; otherwise enabling the time-zone
// privilege must succeed.
TEST_F(PrivilegeChangeContract, TimeZonePrivilegeIsHeld) {
    if (const auto reason = backend().limits().timeZonePrivilege; !reason.empty())
        GTEST_SKIP() << reason;
    EXPECT_EQ(changePrivilege(host(), u"SeTimeZonePrivilege", true), 0u);
}

// Order matters: the setter is called first without the privilege and must fail with 1314; only
// then is the privilege enabled, the same call repeated and the installed zone read back.
TEST_F(PrivilegeChangeContract, ZoneIsInstalledOnlyWithTheTimeZonePrivilege) {
    if (const auto reason = backend().limits().installZoneAndClock; !reason.empty())
        GTEST_SKIP() << reason;
    auto& clock = host().clock();
    DynamicTimeZoneInformation zone;
    zone.bias = -330;
    setFieldText(zone.standardName, u"India Standard Time");
    setFieldText(zone.daylightName, u"India Daylight Time");
    setFieldText(zone.timeZoneKeyName, u"India Standard Time");
    zone.dynamicDaylightTimeDisabled = true;

    // Must come before changePrivilege in this test, or the refusal without the privilege would
    // not be shown.
    EXPECT_FALSE(clock.setDynamicTimeZoneInformation(zone));
    EXPECT_EQ(host().errors().lastError(), 1314u);
    ASSERT_EQ(changePrivilege(host(), u"SeTimeZonePrivilege", true), 0u);
    EXPECT_TRUE(clock.setDynamicTimeZoneInformation(zone));

    const auto installed = clock.dynamicTimeZoneInformation();
    EXPECT_EQ(installed.bias, -330);
    EXPECT_EQ(fieldText(installed.standardName), u"India Standard Time");
    EXPECT_EQ(fieldText(installed.timeZoneKeyName), u"India Standard Time");
    EXPECT_TRUE(installed.dynamicDaylightTimeDisabled);
}

// Same order as for the zone: refused with 1314, privilege enabled, set, then read back.
TEST_F(PrivilegeChangeContract, ClockIsSetOnlyWithTheSystemTimePrivilege) {
    if (const auto reason = backend().limits().installZoneAndClock; !reason.empty())
        GTEST_SKIP() << reason;
    auto& clock = host().clock();
    // The weekday is passed as 0; the read-back is expected to give the real weekday, checked
    // below as 6.
    const SystemTime target{2031, 5, 0, 17, 22, 30, 0, 0};
    EXPECT_FALSE(clock.setSystemTime(target));
    EXPECT_EQ(host().errors().lastError(), 1314u);
    ASSERT_EQ(changePrivilege(host(), u"SeSystemtimePrivilege", true), 0u);
    ASSERT_TRUE(clock.setSystemTime(target));
    const auto now = clock.systemTime();
    EXPECT_EQ(now.year, 2031);
    EXPECT_EQ(now.month, 5);
    EXPECT_EQ(now.day, 17);
    EXPECT_EQ(now.dayOfWeek, 6) << "17 May 2031 is a Saturday";
    EXPECT_EQ(now.hour, 22);
    // The clock keeps running after it is set, so the minute is allowed to move past 30 by one.
    EXPECT_LE(now.minute, 31);
}

} // namespace
} // namespace relogio::services
