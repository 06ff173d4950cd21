// The contract of the platform layer, run against the emulated host on Linux and against the Win32
// host under Wine. A case that one backend cannot do is skipped there, and says why. The service
// routines over it have their contract tests in tests/services/system.
#include "HostContract.h"
#include "PlatformError.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace relogio::platform::testing {
namespace {

using relogio::testing::readBack;
using relogio::testing::writeFile;

// A path under HKEY_LOCAL_MACHINE: the fixture below imports into
// HKEY_LOCAL_MACHINE\Software\RelogioContract and is opened as "Software\\RelogioContract\\Zone",
// so openKey takes paths relative to that hive.
const std::u16string TimeZonesKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";
// Serves both as a subkey name under TimeZonesKey and as the expected "Std" value of that subkey.
const std::u16string Brasilia = u"E. South America Standard Time";

// --- registry -----------------------------------------------------------------------------------

TEST_F(HostContract, TimeZonesKeyListsWinesZones) {
    const auto key = host().registry().openKey(TimeZonesKey);
    ASSERT_NE(key, nullptr);
    const auto names = key->subkeyNames();
    // A floor on the size of Wine's zone list, not an exact count, so a longer list still passes.
    EXPECT_GE(names.size(), 130u);
    EXPECT_NE(std::find(names.begin(), names.end(), Brasilia), names.end());
}

TEST_F(HostContract, ZoneValuesReadAsTheCatalogueReadsThem) {
    const auto key = host().registry().openKey(TimeZonesKey + u"\\" + Brasilia);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readString(u"Display"), u"(UTC-03:00) Brasilia");
    EXPECT_EQ(key->readString(u"Std"), Brasilia);
    // A TZI value is read into a 44-byte buffer whose first four bytes are the zone's bias, a
    // signed 32-bit count of minutes.
    std::uint8_t tzi[44] = {};
    ASSERT_TRUE(key->readBinary(u"TZI", tzi, sizeof tzi));
    std::int32_t bias = 0;
    // memcpy rather than a cast, so the bias is read from a byte buffer with no alignment
    // requirement.
    std::memcpy(&bias, tzi, sizeof bias);
    // UTC is local time plus the bias, so 180 minutes is UTC−03:00, matching the display string
    // above.
    EXPECT_EQ(bias, 180);
    EXPECT_FALSE(key->hasValue(u"IsObsolete"));
}

TEST_F(HostContract, MissingKeysAndValues) {
    EXPECT_EQ(host().registry().openKey(TimeZonesKey + u"\\No Such Zone"), nullptr);
    const auto key = host().registry().openKey(TimeZonesKey + u"\\" + Brasilia);
    ASSERT_NE(key, nullptr);
    // A missing string reads as empty and does not throw, while a missing integer throws (below)
    // and a missing binary returns false: each reader has its own behaviour on a missing value.
    EXPECT_EQ(key->readString(u"NoSuchValue"), u"");
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_FALSE(key->readBinary(u"NoSuchValue", buffer, sizeof buffer));
    // 1 + 2 + 3 + 4 = 10, so any write into the buffer by the failed read shows up here.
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

// Each test of this fixture writes the .reg text into its own scratch folder, imports it through
// the backend and opens the imported key. The base SetUp must run first, because the backend and
// the scratch folder come from it.
class RegistryFixture : public HostContract {
protected:
    void SetUp() override {
        HostContract::SetUp();
        const auto file = scratch() / "fixture.reg";
        writeFile(file, Fixture);
        backend().importRegistry(file);
        key_ = host().registry().openKey(u"Software\\RelogioContract\\Zone");
        // An ASSERT failing in SetUp ends the test before its body runs, so key_ is never null
        // inside a test.
        ASSERT_NE(key_, nullptr);
    }
    std::unique_ptr<RegistryKey> key_;
};

// Dwords are read as signed 32-bit values: 0x41 is 65, and 0xffffff4c is 4294967116 − 2^32 = −180.
TEST_F(RegistryFixture, IntegersReadSigned) {
    EXPECT_EQ(key_->readInteger(u"Index"), 65);
    EXPECT_EQ(key_->readInteger(u"IsObsolete"), 1);
    EXPECT_EQ(key_->readInteger(u"Negative"), -180);
}

// One case is a value name and the reader to apply to it. PrintTo gives gtest the value name to
// print for the case instead of raw bytes.
struct WrongType {
    const char16_t* value;
    enum { Integer, String, Binary44 } reader;
    friend void PrintTo(const WrongType& c, std::ostream* out) { *out << toUtf8(c.value); }
};

class RegistryWrongType : public RegistryFixture, public ::testing::WithParamInterface<WrongType> {};

// The read must throw InvalidDataType, and the error text must name the value inside single
// quotes.
TEST_P(RegistryWrongType, RaisesInvalidDataTypeNamingTheValue) {
    const WrongType& c = GetParam();
    std::uint8_t buffer[44] = {};
    try {
        switch (c.reader) {
        case WrongType::Integer: key_->readInteger(c.value); break;
        case WrongType::String: key_->readString(c.value); break;
        case WrongType::Binary44: key_->readBinary(c.value, buffer, sizeof buffer); break;
        }
        // Reached only when the reader returned without throwing. An exception of any other type
        // escapes the catch and fails the test too.
        FAIL() << "no error for " << toUtf8(c.value);
    } catch (const InvalidDataType& error) {
        EXPECT_NE(error.text().find(u"'" + std::u16string(c.value) + u"'"), std::u16string::npos)
            << toUtf8(error.text());
    }
}

// Each case pairs a fixture value with a reader that does not fit its type or size.
INSTANTIATE_TEST_SUITE_P(Values, RegistryWrongType,
                         ::testing::Values(WrongType{u"TZI", WrongType::Binary44},   // a string as binary
                                           WrongType{u"Big", WrongType::Binary44},   // 45 bytes into 44
                                           WrongType{u"Flag", WrongType::Integer},   // a string as a number
                                           WrongType{u"Display", WrongType::String}, // a number as a string
                                           WrongType{u"Index", WrongType::Binary44}  // a number as binary
                                           ));

// --- files and paths ----------------------------------------------------------------------------

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    // Sorted, so the comparison does not depend on the order in which the directory is listed.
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
    // The old content is far longer than the new, so a replace that only overwrote the start of
    // the file would leave a tail behind.
    writeFile(file, std::string(100000, 'o') + "\r\n");
    // CRLF and non-ASCII bytes check that the content is written byte for byte, with no newline or
    // encoding translation.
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
    // Empty content leaves an empty file at the name rather than removing it.
    ASSERT_TRUE(host().files().replaceFile(file.u16string(), ""));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(readBack(file), "");
}

TEST_F(HostContract, ReplaceFileInAMissingFolderFails) {
    const auto file = scratch() / "no such folder" / "postgresql.conf";
    EXPECT_FALSE(host().files().replaceFile(file.u16string(), "x"));
    // 3 is ERROR_PATH_NOT_FOUND, and the missing folder is not created along the way.
    EXPECT_EQ(host().errors().lastError(), 3u);
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(HostContract, ReadingAMissingFileFailsWithFileNotFound) {
    EXPECT_EQ(host().files().readFile((scratch() / "missing.conf").u16string()), std::nullopt);
    // nullopt, not an empty string, so a missing file is told apart from an empty one.
    EXPECT_EQ(host().errors().lastError(), 2u);
}

TEST_F(HostContract, CopyFileReplacesTheTargetAndDeleteFileRemovesIt) {
    const auto source = scratch() / "postgresql.conf";
    const auto copy = scratch() / "postgresql.conf.relogio.bak";
    writeFile(source, "timezone = 'Etc/UTC'\n");
    // The target starts out longer than the source, so a copy that did not truncate it would leave
    // old bytes at the end.
    writeFile(copy, "an older copy, longer than the new one\n");
    ASSERT_TRUE(host().files().copyFile(source.u16string(), copy.u16string()));
    EXPECT_EQ(readBack(copy), "timezone = 'Etc/UTC'\n");
    EXPECT_EQ(readBack(source), "timezone = 'Etc/UTC'\n");
    EXPECT_FALSE(host().files().copyFile((scratch() / "missing").u16string(), copy.u16string()));
    EXPECT_EQ(readBack(copy), "timezone = 'Etc/UTC'\n") << "a failed copy leaves the target as it was";

    ASSERT_TRUE(host().files().deleteFile(copy.u16string()));
    EXPECT_FALSE(std::filesystem::exists(copy));
    // Deleting a file that is already gone fails with 2, ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(host().files().deleteFile(copy.u16string()));
    EXPECT_EQ(host().errors().lastError(), 2u);
}

TEST_F(HostContract, CreateNewFileNeverOpensWhatStandsAtTheName) {
    const auto file = scratch() / "relogio-1-zone.reg";
    ASSERT_TRUE(host().files().createNewFile(file.u16string(), "REGEDIT4\r\n"))
        << host().errors().lastError();
    EXPECT_EQ(readBack(file), "REGEDIT4\r\n");
    EXPECT_FALSE(host().files().createNewFile(file.u16string(), "other"));
    EXPECT_EQ(host().errors().lastError(), 80u) << "ERROR_FILE_EXISTS";
    EXPECT_EQ(readBack(file), "REGEDIT4\r\n") << "the file standing there is left as it was";
    // A missing folder also makes the create fail; its error code is not checked here.
    EXPECT_FALSE(host().files().createNewFile((scratch() / "no such folder" / "x.reg").u16string(), "x"));
}

TEST_F(HostContract, SameFileGoesByIdentityNotSpelling) {
    const auto file = scratch() / "postgresql.conf";
    const auto other = scratch() / "other.conf";
    const auto link = scratch() / "linked.conf";
    writeFile(file, "timezone = 'Etc/UTC'\n");
    writeFile(other, "timezone = 'Etc/UTC'\n");
    // A hard link gives the same file a second name, which a comparison of spellings cannot
    // detect.
    std::filesystem::create_hard_link(file, link);
    auto& files = host().files();
    EXPECT_EQ(files.sameFile(file.u16string(), file.u16string()), true);
    EXPECT_EQ(files.sameFile(file.u16string(), link.u16string()), true) << "another name of the same file";
    EXPECT_EQ(files.sameFile(file.u16string(), (scratch() / "." / "postgresql.conf").u16string()), true);
    // The content is identical, so the answer must come from the files' identity, not from their
    // bytes.
    EXPECT_EQ(files.sameFile(file.u16string(), other.u16string()), false) << "same bytes, another file";
    // nullopt when one side cannot be found, which is kept apart from a plain false.
    EXPECT_EQ(files.sameFile(file.u16string(), (scratch() / "missing.conf").u16string()), std::nullopt);
}

// A process's start tells it apart from a later one given the same identifier.
TEST_F(HostContract, ProcessStartTimeIsTheSameForOneProcessAndNoneForAnUnknownOne) {
    auto& processes = host().processes();
    const std::uint32_t self = processes.currentProcessId();
    const auto started = processes.processStartTime(self);
    ASSERT_TRUE(started.has_value());
    // Asked a second time for the same process, the answer must be the same.
    EXPECT_EQ(processes.processStartTime(self), started);
    EXPECT_EQ(processes.processStartTime(0), std::nullopt);
    // Neither 0 nor this identifier is expected to name a process whose start time can be read.
    EXPECT_EQ(processes.processStartTime(0xFFFFFFF0u), std::nullopt);
}

TEST_F(HostContract, ShortPathOfAnExistingPathNamesTheSameFile) {
    const auto file = scratch() / "a file with a long name.txt";
    writeFile(file, "x");
    // equivalent compares by identity, so this passes whether or not the backend gives a name
    // shorter than the long one.
    const auto shortPath = host().paths().shortPathName(file.u16string());
    ASSERT_TRUE(shortPath.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(*shortPath), file));
}

TEST_F(HostContract, ShortPathOfAMissingPathFailsWithFileNotFound) {
    EXPECT_FALSE(host().paths().shortPathName((scratch() / "missing.txt").u16string()).has_value());
    EXPECT_EQ(host().errors().lastError(), 2u);
}

// --- zone and clock -----------------------------------------------------------------------------

TEST_F(HostContract, CurrentZoneIsNamedAsOneOfTheRegistrysZones) {
    // The standard name of the current zone must equal the "Std" value of at least one registry
    // zone.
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
    // Loose ranges only: the year has a floor, months run 1 to 12 and days of the week 0 to 6.
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.dayOfWeek, 6);
    EXPECT_GE(host().clock().windowsMajorVersion(), 5u);
}

TEST_F(HostContract, EnvironmentVariables) {
    // PATH is expected to be set wherever the tests run, and the second name is expected to be set
    // nowhere.
    EXPECT_TRUE(host().environment().variable(u"PATH").has_value());
    EXPECT_FALSE(host().environment().variable(u"RELOGIO_NO_SUCH_VARIABLE").has_value());
}

} // namespace
} // namespace relogio::platform::testing
