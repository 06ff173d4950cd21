// The contract of the platform layer, run against the emulated host on Linux and against the Win32
// host under Wine. A case that one backend cannot do is skipped there, and says why.
#include "ApplicationFolder.h"
#include "ContractBackend.h"
#include "PlatformError.h"
#include "PrivilegeChange.h"
#include "ProcessRunner.h"
#include "ServiceControl.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace relogio::platform::testing {
namespace {

using namespace std::chrono_literals;

const std::u16string TimeZonesKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";
const std::u16string Brasilia = u"E. South America Standard Time";

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Whether two folder paths (one perhaps in short form) name the same folder: a file made in one is
// seen in the other. Comparing file identities does not work for folders with mingw's library.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string name = "relogio-same-folder-probe";
    writeFile(b / name, "x");
    const bool same = std::filesystem::exists(a / name);
    std::filesystem::remove(b / name);
    return same;
}

// Sleeps a little for real, whatever it is asked, and keeps what it was asked: real services
// still get time to move, and a test can tell whether a routine waited at all.
class ShortSleeper : public Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override {
        asked.push_back(milliseconds);
        std::this_thread::sleep_for(50ms);
    }
    std::vector<std::uint32_t> asked;
};

class HostContract : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = makeContractBackend();
        sleeper_ = std::make_shared<ShortSleeper>();
        host().setSleeper(sleeper_);
    }

    Host& host() { return backend_->host(); }
    ContractBackend& backend() { return *backend_; }
    std::vector<std::uint32_t>& sleeps() { return sleeper_->asked; }
    std::filesystem::path scratch() { return backend_->scratch(); }

    std::uint32_t run(const std::filesystem::path& program) {
        return services::runProcess(host(), services::quotedCommandLine(program.u16string()), ShowHidden,
                                    true);
    }

private:
    std::unique_ptr<ContractBackend> backend_;
    std::shared_ptr<ShortSleeper> sleeper_;
};

// --- registry -----------------------------------------------------------------------------------

TEST_F(HostContract, TimeZonesKeyListsWinesZones) {
    const auto key = host().registry().openKey(TimeZonesKey);
    ASSERT_NE(key, nullptr);
    const auto names = key->subkeyNames();
    EXPECT_GE(names.size(), 130u);
    EXPECT_NE(std::find(names.begin(), names.end(), Brasilia), names.end());
}

TEST_F(HostContract, ZoneValuesReadAsTheCatalogueReadsThem) {
    const auto key = host().registry().openKey(TimeZonesKey + u"\\" + Brasilia);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString(u"Display"), u"(UTC-03:00) Brasilia");
    EXPECT_EQ(key->readString(u"Std"), Brasilia);
    std::uint8_t tzi[44] = {};
    ASSERT_TRUE(key->readBinary(u"TZI", tzi, sizeof tzi));
    std::int32_t bias = 0;
    std::memcpy(&bias, tzi, sizeof bias);
    EXPECT_EQ(bias, 180);
    EXPECT_FALSE(key->hasValue(u"IsObsolete"));
}

TEST_F(HostContract, MissingKeysAndValues) {
    EXPECT_EQ(host().registry().openKey(TimeZonesKey + u"\\No Such Zone"), nullptr);
    const auto key = host().registry().openKey(TimeZonesKey + u"\\" + Brasilia);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString(u"NoSuchValue"), u"");
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_FALSE(key->readBinary(u"NoSuchValue", buffer, sizeof buffer));
    EXPECT_EQ(buffer[0] + buffer[1] + buffer[2] + buffer[3], 10)
        << "the buffer of a missing value stays as it was";
    EXPECT_THROW(key->readInteger(u"NoSuchValue"), PlatformError);
}

// The values that Wine's zones lack, and values of the wrong type.
constexpr const char* Fixture =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\RelogioContract\\Zone]\r\n"
    "\"Index\"=dword:00000041\r\n"
    "\"IsObsolete\"=dword:00000001\r\n"
    "\"Negative\"=dword:ffffff4c\r\n"
    "\"TZI\"=\"not binary\"\r\n"
    "\"Big\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
    "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c\r\n"
    "\"Display\"=dword:00000007\r\n"
    "\"Flag\"=\"1\"\r\n";

class RegistryFixture : public HostContract {
protected:
    void SetUp() override {
        HostContract::SetUp();
        const auto file = scratch() / "fixture.reg";
        writeFile(file, Fixture);
        backend().importRegistry(file);
        key_ = host().registry().openKey(u"Software\\RelogioContract\\Zone");
        ASSERT_NE(key_, nullptr);
    }
    std::unique_ptr<RegistryKey> key_;
};

TEST_F(RegistryFixture, IntegersReadSigned) {
    EXPECT_EQ(key_->readInteger(u"Index"), 65);
    EXPECT_EQ(key_->readInteger(u"IsObsolete"), 1);
    EXPECT_EQ(key_->readInteger(u"Negative"), -180);
}

struct WrongType {
    const char16_t* value;
    enum { Integer, String, Binary44 } reader;
    friend void PrintTo(const WrongType& c, std::ostream* out) { *out << toUtf8(c.value); }
};

class RegistryWrongType : public RegistryFixture, public ::testing::WithParamInterface<WrongType> {};

TEST_P(RegistryWrongType, RaisesInvalidDataTypeNamingTheValue) {
    const WrongType& c = GetParam();
    std::uint8_t buffer[44] = {};
    try {
        switch (c.reader) {
        case WrongType::Integer: key_->readInteger(c.value); break;
        case WrongType::String: key_->readString(c.value); break;
        case WrongType::Binary44: key_->readBinary(c.value, buffer, sizeof buffer); break;
        }
        FAIL() << "no error for " << toUtf8(c.value);
    } catch (const InvalidDataType& error) {
        EXPECT_NE(error.text().find(u"'" + std::u16string(c.value) + u"'"), std::u16string::npos)
            << toUtf8(error.text());
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryWrongType,
                         ::testing::Values(WrongType{u"TZI", WrongType::Binary44},   // a string as binary
                                           WrongType{u"Big", WrongType::Binary44},   // 45 bytes into 44
                                           WrongType{u"Flag", WrongType::Integer},   // a string as a number
                                           WrongType{u"Display", WrongType::String}, // a number as a string
                                           WrongType{u"Index", WrongType::Binary44}  // a number as binary
                                           ));

// --- processes and the registry script ----------------------------------------------------------

// The script that the adjustment command writes, byte for byte (note the space ending line 2).
constexpr const char* RegistryScript =
    "cd \\\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v "
    "DynamicDaylightTimeDisabled /t REG_SZ /d \"1\" /f \r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v DisableAutoDaylightTimeSet "
    "/t REG_SZ /d \"1\" /f\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters\" /v Type /t REG_SZ /d "
    "\"NoSync\" /f\r\n"
    "REG delete \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /v 0 /t REG_SZ /d "
    "\"0\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /t REG_SZ /d \"0\" "
    "/f\r\n";

TEST_F(HostContract, RegistryScriptRunsAndItsValuesReadBack) {
    const auto script = scratch() / "reg.bat";
    writeFile(script, RegistryScript);
    bool handled = false;
    const auto exitCode = services::runProcess(host(), services::quotedCommandLine(script.u16string()),
                                               ShowHidden, true, [&] { handled = true; });
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(handled);

    const auto zone = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->readString(u"DynamicDaylightTimeDisabled"), u"1");
    EXPECT_EQ(zone->readString(u"DisableAutoDaylightTimeSet"), u"1");
    const auto time = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->readString(u"Type"), u"NoSync");
    const auto servers =
        host().registry().openKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers");
    ASSERT_NE(servers, nullptr);
    EXPECT_EQ(servers->readString(u"0"), u"0");
    EXPECT_EQ(servers->readString(u""), u"0");
    EXPECT_EQ(servers->subkeyNames().size(), 0u);
}

TEST_F(HostContract, FailingScriptGivesItsExitCode) {
    const auto script = scratch() / "fails.bat";
    writeFile(script, "reg delete \"HKLM\\Software\\RelogioNoSuchKey\" /f\r\n");
    EXPECT_EQ(run(script), 1u);
}

TEST_F(HostContract, MissingProgramGivesItsCreationError) {
    EXPECT_EQ(run(scratch() / "no such program.exe"), 2u);
    EXPECT_EQ(run(scratch() / "no such script.bat"), 2u);
}

TEST_F(HostContract, NotWaitingLeavesTheProcessRunning) {
    const auto marker = scratch() / "ended";
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        services::runProcess(host(), backend().commandSleepingThenTouching(3000, marker), ShowHidden, false);
    EXPECT_EQ(result, StillActive);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms) << "returns after about 100 ms";
    EXPECT_FALSE(std::filesystem::exists(marker));
    // It goes on by itself and ends in its own time.
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(HostContract, WaitingPollsEvery100MillisecondsServingTheWindow) {
    const auto marker = scratch() / "ended";
    int served = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto result = services::runProcess(host(), backend().commandSleepingThenTouching(600, marker),
                                             ShowHidden, true, [&] { ++served; });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "returns only after the process has ended";
    EXPECT_GE(served, 4) << "the window's messages are handled at every poll";
    // Every poll but the last waits the whole 100 ms for the process: no busy loop.
    EXPECT_LE(served - 1, elapsed / 100ms);
}

TEST_F(HostContract, ProcessEndingWith259IsNotWaitedForForever) {
    if (const auto reason = backend().limits().exitCode259; !reason.empty())
        GTEST_SKIP() << reason;
    EXPECT_EQ(services::runProcess(host(), backend().commandExiting259(), ShowHidden, true), StillActive);
}

// --- paths --------------------------------------------------------------------------------------

// --- files ----------------------------------------------------------------------------------------

std::string readBack(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HostContract, ReplaceFileSwapsTheWholeContentAndLeavesNothingBeside) {
    const auto folder = scratch() / "conf";
    std::filesystem::create_directories(folder);
    const auto file = folder / "postgresql.conf";
    writeFile(file, std::string(100000, 'o') + "\r\n");
    const std::string content = "timezone = '03:00'\r\n\xC3\xA9\r\n";
    ASSERT_TRUE(host().files().replaceFile(file.u16string(), content)) << host().errors().lastError();
    EXPECT_EQ(readBack(file), content);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"postgresql.conf"}) << "no temporary file is left";
    EXPECT_EQ(host().files().readFile(file.u16string()), content);
}

TEST_F(HostContract, ReplaceFileCreatesAMissingFileAndEmptiesOne) {
    const auto file = scratch() / "new.conf";
    ASSERT_TRUE(host().files().replaceFile(file.u16string(), "x"));
    EXPECT_EQ(readBack(file), "x");
    ASSERT_TRUE(host().files().replaceFile(file.u16string(), ""));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(readBack(file), "");
}

TEST_F(HostContract, ReplaceFileInAMissingFolderFails) {
    const auto file = scratch() / "no such folder" / "postgresql.conf";
    EXPECT_FALSE(host().files().replaceFile(file.u16string(), "x"));
    EXPECT_EQ(host().errors().lastError(), 3u);
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(HostContract, ReadingAMissingFileFailsWithFileNotFound) {
    EXPECT_EQ(host().files().readFile((scratch() / "missing.conf").u16string()), std::nullopt);
    EXPECT_EQ(host().errors().lastError(), 2u);
}

TEST_F(HostContract, CopyFileReplacesTheTargetAndDeleteFileRemovesIt) {
    const auto source = scratch() / "postgresql.conf";
    const auto copy = scratch() / "postgresql.conf.relogio.bak";
    writeFile(source, "timezone = 'Etc/UTC'\n");
    writeFile(copy, "an older copy, longer than the new one\n");
    ASSERT_TRUE(host().files().copyFile(source.u16string(), copy.u16string()));
    EXPECT_EQ(readBack(copy), "timezone = 'Etc/UTC'\n");
    EXPECT_EQ(readBack(source), "timezone = 'Etc/UTC'\n");
    EXPECT_FALSE(host().files().copyFile((scratch() / "missing").u16string(), copy.u16string()));
    EXPECT_EQ(readBack(copy), "timezone = 'Etc/UTC'\n") << "a failed copy leaves the target as it was";

    ASSERT_TRUE(host().files().deleteFile(copy.u16string()));
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(host().files().deleteFile(copy.u16string()));
    EXPECT_EQ(host().errors().lastError(), 2u);
}

TEST_F(HostContract, ShortPathOfAnExistingPathNamesTheSameFile) {
    const auto file = scratch() / "a file with a long name.txt";
    writeFile(file, "x");
    const auto shortPath = host().paths().shortPathName(file.u16string());
    ASSERT_TRUE(shortPath.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(*shortPath), file));
}

TEST_F(HostContract, ShortPathOfAMissingPathFailsWithFileNotFound) {
    EXPECT_FALSE(host().paths().shortPathName((scratch() / "missing.txt").u16string()).has_value());
    EXPECT_EQ(host().errors().lastError(), 2u);
}

TEST_F(HostContract, ApplicationFolderOfTheProgram) {
    const char16_t delimiter = host().paths().delimiter();
    for (const std::u16string blank : {u"", u"  \t"}) {
        const auto folder = services::applicationFolder(host(), blank);
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), delimiter);
        EXPECT_TRUE(sameFolder(std::filesystem::path(folder),
                               std::filesystem::path(host().paths().programFilePath()).parent_path()));
    }
}

TEST_F(HostContract, ApplicationFolderOfOtherPaths) {
    const char16_t delimiter = host().paths().delimiter();
    const auto file = scratch() / "in a folder.txt";
    writeFile(file, "x");
    const auto folder = services::applicationFolder(host(), file.u16string());
    EXPECT_EQ(folder.back(), delimiter);
    EXPECT_TRUE(sameFolder(std::filesystem::path(folder), scratch()));

    EXPECT_EQ(services::applicationFolder(host(), (scratch() / "missing.txt").u16string()),
              std::u16string(1, delimiter));

    const auto root = services::applicationFolder(host(), backend().rootEntry());
    EXPECT_EQ(std::count(root.begin(), root.end(), delimiter), 1);
    EXPECT_EQ(root.back(), delimiter);
}

// --- services -----------------------------------------------------------------------------------

TEST_F(HostContract, ServiceExistsByKeyName) {
    const auto name = backend().installTestService();
    EXPECT_TRUE(services::serviceExists(host(), u"", name));
    EXPECT_FALSE(services::serviceExists(host(), u"", name + u"-missing"));
}

TEST_F(HostContract, ServiceStartsAndStopsAndRefusesWhatItIsAlready) {
    const auto name = backend().installTestService();
    EXPECT_TRUE(services::serviceStart(host(), u"", name));

    sleeps().clear();
    EXPECT_FALSE(services::serviceStart(host(), u"", name)) << "already running";
    EXPECT_TRUE(sleeps().empty()) << "a refused start does not wait";

    EXPECT_TRUE(services::serviceStop(host(), u"", name));

    sleeps().clear();
    EXPECT_TRUE(services::serviceStop(host(), u"", name)) << "already stopped";
    EXPECT_TRUE(sleeps().empty()) << "a stopped service is reported at once";
}

TEST_F(HostContract, ServiceOfAComputerThatDoesNotAnswer) {
    if (const auto reason = backend().limits().otherComputers; !reason.empty())
        GTEST_SKIP() << reason;
    const auto name = backend().installTestService();
    const std::u16string nowhere = u"relogio-no-such-computer";
    EXPECT_FALSE(services::serviceExists(host(), nowhere, name));
    EXPECT_FALSE(services::serviceStart(host(), nowhere, name));
    EXPECT_FALSE(services::serviceStop(host(), nowhere, name));
}

TEST_F(HostContract, ServiceStopWithoutTheRightToStop) {
    if (const auto reason = backend().limits().deniedServiceRights; !reason.empty())
        GTEST_SKIP() << reason;
    const auto name = backend().installServiceWithoutStopRight();
    EXPECT_TRUE(services::serviceExists(host(), u"", name));
    EXPECT_FALSE(services::serviceStop(host(), u"", name));
}

// --- privileges ---------------------------------------------------------------------------------

struct PrivilegeCase {
    const char16_t* name;
    bool enable;
    std::uint32_t error;
    friend void PrintTo(const PrivilegeCase& c, std::ostream* out) {
        *out << toUtf8(c.name) << (c.enable ? " enabled" : " disabled");
    }
};

class HostPrivileges : public HostContract, public ::testing::WithParamInterface<PrivilegeCase> {};

TEST_P(HostPrivileges, ChangeAnswersTheSystemsError) {
    const PrivilegeCase& c = GetParam();
    EXPECT_EQ(services::changePrivilege(host(), c.name, c.enable), c.error);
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

TEST_F(HostContract, TimeZonePrivilegeIsHeld) {
    if (const auto reason = backend().limits().timeZonePrivilege; !reason.empty())
        GTEST_SKIP() << reason;
    EXPECT_EQ(services::changePrivilege(host(), u"SeTimeZonePrivilege", true), 0u);
}

// --- zone and clock -----------------------------------------------------------------------------

TEST_F(HostContract, CurrentZoneIsNamedAsOneOfTheRegistrysZones) {
    const auto name = fieldText(host().clock().timeZoneInformation().standardName);
    const auto zones = host().registry().openKey(TimeZonesKey);
    ASSERT_NE(zones, nullptr);
    bool found = false;
    for (const auto& zone : zones->subkeyNames())
        found = found || host().registry().openKey(TimeZonesKey + u"\\" + zone)->readString(u"Std") == name;
    EXPECT_TRUE(found) << toUtf8(name);
}

TEST_F(HostContract, ClockReadsTheCurrentUtcDate) {
    const auto t = host().clock().systemTime();
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.dayOfWeek, 6);
    EXPECT_GE(host().clock().windowsMajorVersion(), 5u);
}

TEST_F(HostContract, ZoneIsInstalledOnlyWithTheTimeZonePrivilege) {
    if (const auto reason = backend().limits().installZoneAndClock; !reason.empty())
        GTEST_SKIP() << reason;
    auto& clock = host().clock();
    DynamicTimeZoneInformation zone;
    zone.bias = -330;
    setFieldText(zone.standardName, u"India Standard Time");
    setFieldText(zone.daylightName, u"India Daylight Time");
    setFieldText(zone.timeZoneKeyName, u"India Standard Time");
    zone.dynamicDaylightTimeDisabled = true;

    EXPECT_FALSE(clock.setDynamicTimeZoneInformation(zone));
    EXPECT_EQ(host().errors().lastError(), 1314u);
    ASSERT_EQ(services::changePrivilege(host(), u"SeTimeZonePrivilege", true), 0u);
    EXPECT_TRUE(clock.setDynamicTimeZoneInformation(zone));

    const auto installed = clock.dynamicTimeZoneInformation();
    EXPECT_EQ(installed.bias, -330);
    EXPECT_EQ(fieldText(installed.standardName), u"India Standard Time");
    EXPECT_EQ(fieldText(installed.timeZoneKeyName), u"India Standard Time");
    EXPECT_TRUE(installed.dynamicDaylightTimeDisabled);
}

TEST_F(HostContract, ClockIsSetOnlyWithTheSystemTimePrivilege) {
    if (const auto reason = backend().limits().installZoneAndClock; !reason.empty())
        GTEST_SKIP() << reason;
    auto& clock = host().clock();
    const SystemTime target{2031, 5, 0, 17, 22, 30, 0, 0};
    EXPECT_FALSE(clock.setSystemTime(target));
    EXPECT_EQ(host().errors().lastError(), 1314u);
    ASSERT_EQ(services::changePrivilege(host(), u"SeSystemtimePrivilege", true), 0u);
    ASSERT_TRUE(clock.setSystemTime(target));
    const auto now = clock.systemTime();
    EXPECT_EQ(now.year, 2031);
    EXPECT_EQ(now.month, 5);
    EXPECT_EQ(now.day, 17);
    EXPECT_EQ(now.dayOfWeek, 6) << "17 May 2031 is a Saturday";
    EXPECT_EQ(now.hour, 22);
    EXPECT_LE(now.minute, 31);
}

TEST_F(HostContract, EnvironmentVariables) {
    EXPECT_TRUE(host().environment().variable(u"PATH").has_value());
    EXPECT_FALSE(host().environment().variable(u"RELOGIO_NO_SUCH_VARIABLE").has_value());
}

} // namespace
} // namespace relogio::platform::testing
