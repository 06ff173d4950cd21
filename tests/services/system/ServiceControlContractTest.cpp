// The service control against the emulated host on Linux and against the Win32 host under Wine, with a
// service of the test's own.
#include "HostContract.h"
#include "ServiceControl.h"

#include <gtest/gtest.h>

#include <string>

namespace relogio::services {
namespace {

using namespace platform;
using ServiceControlContract = platform::testing::HostContract;

// Runs the same service-control checks against whichever host the HostContract fixture supplies,
// each test installing a service of its own and naming the local computer by an empty string.
// Backends whose limits give a reason skip the cases they cannot stage.
TEST_F(ServiceControlContract, ServiceExistsByKeyName) {
    const auto name = backend().installTestService();
    EXPECT_TRUE(serviceExists(host(), u"", name));
    EXPECT_FALSE(serviceExists(host(), u"", name + u"-missing"));
}

TEST_F(ServiceControlContract, ServiceStartsAndStopsAndRefusesWhatItIsAlready) {
    const auto name = backend().installTestService();
    EXPECT_TRUE(serviceStart(host(), u"", name));

    // Clearing the recorded sleeps isolates the next call, so any wait it made would show.
    sleeps().clear();
    EXPECT_FALSE(serviceStart(host(), u"", name)) << "already running";
    EXPECT_TRUE(sleeps().empty()) << "a refused start does not wait";

    EXPECT_TRUE(serviceStop(host(), u"", name));

    // A stop of a stopped service counts as success, unlike a second start, and must not poll.
    sleeps().clear();
    EXPECT_TRUE(serviceStop(host(), u"", name)) << "already stopped";
    EXPECT_TRUE(sleeps().empty()) << "a stopped service is reported at once";
}

TEST_F(ServiceControlContract, ServiceOfAComputerThatDoesNotAnswer) {
    // A non-empty limit string is the reason this backend cannot run the case.
    if (const auto reason = backend().limits().otherComputers; !reason.empty())
        GTEST_SKIP() << reason;
    const auto name = backend().installTestService();
    // No such computer answers, so every routine must return false.
    const std::u16string nowhere = u"relogio-no-such-computer";
    EXPECT_FALSE(serviceExists(host(), nowhere, name));
    EXPECT_FALSE(serviceStart(host(), nowhere, name));
    EXPECT_FALSE(serviceStop(host(), nowhere, name));
}

TEST_F(ServiceControlContract, ServiceStopWithoutTheRightToStop) {
    if (const auto reason = backend().limits().deniedServiceRights; !reason.empty())
        GTEST_SKIP() << reason;
    // The service exists, so the refused stop comes from the missing right alone.
    const auto name = backend().installServiceWithoutStopRight();
    EXPECT_TRUE(serviceExists(host(), u"", name));
    EXPECT_FALSE(serviceStop(host(), u"", name));
}

} // namespace
} // namespace relogio::services
