// setPrivilege on the emulated host: true, or Error with the system's text.
#include "SetPrivilege.h"
#include "EmulatedHost.h"
#include "Error.h"
#include "ErrorOf.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace relogio::services {
namespace {

// A privilege name passed to setPrivilege, and the text the raised Error is expected to carry.
struct PrivilegeCase {
    const char* name;
    const char* message; // null: no error
    friend void PrintTo(const PrivilegeCase& c, std::ostream* out) { *out << c.name; }
};

// Each test makes a per-process folder for the emulated host to keep its files in; it is removed
// after the test.
class SetPrivilege : public ::testing::TestWithParam<PrivilegeCase> {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("relogio-privileges-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// answer is checked only when no error is expected: if setPrivilege raises, the assignment never
// runs and answer keeps false.
TEST_P(SetPrivilege, RaisesTheSystemsTextOrAnswersTrue) {
    platform::Host host = platform::makeEmulatedHost(folder_);
    const PrivilegeCase& c = GetParam();
    bool answer = false;
    const std::optional<QString> error =
        relogio::testing::errorOf([&] { answer = setPrivilege(host, c.name, true); });
    if (!c.message) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_TRUE(answer);
    } else {
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
}

// The first two names are expected to be enabled without error; the other two expect the system's
// text for a privilege the caller does not hold and for a name that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Names, SetPrivilege,
    ::testing::Values(PrivilegeCase{"SeTimeZonePrivilege", nullptr},
                      PrivilegeCase{"SeSystemtimePrivilege", nullptr},
                      PrivilegeCase{"SeCreateTokenPrivilege",
                                    "Not all privileges or groups referenced are assigned to the caller."},
                      PrivilegeCase{"SeNoSuchPrivilege", "A specified privilege does not exist."}));

} // namespace
} // namespace relogio::services
