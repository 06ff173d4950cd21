// The alignment's checks, as tables of what the server reports.
#include "AlignmentChecks.h"
#include "AlignmentJournal.h"
#include "TestHost.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace relogio::app {
namespace {

// One row of the readability table: a named byte sequence given to unreadableByTheServer, and a
// fragment its returned reason must contain.
struct ReadableCase {
    const char* name;
    QByteArray bytes;
    const char* says; ///< part of the reason; empty: the server reads it
    // gtest prints a failing parameter through this overload, so a row shows up by its name alone,
    // not by its bytes.
    friend void PrintTo(const ReadableCase& c, std::ostream* out) { *out << c.name; }
};

class ReadableByTheServer : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableByTheServer, SaysWhyTheServerCouldNotReadTheFile) {
    const QString why = unreadableByTheServer(GetParam().bytes);
    // Both empty and non-empty expectations arrive as C strings, so the first byte tells them
    // apart: a row whose `says` is "" needs an empty reason, and any other row needs a reason
    // containing that text.
    if (*GetParam().says == '\0')
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    else
        EXPECT_TRUE(why.contains(QString::fromUtf8(GetParam().says))) << why.toStdString();
}

// The rows expect LF and CR LF line ends, and a lone high byte as in Latin1, to pass. A UTF-8 BOM,
// UTF-16 with or without BOM, and any bare CR must be named, even one CR among CR LF pairs or a
// single CR at the end. The UTF-16 rows are built with an explicit length of 6 because their
// embedded NUL bytes would end a C string early.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadableByTheServer,
    ::testing::Values(ReadableCase{"Lf", "a = 1\ntimezone = 'UTC'\n", ""},
                      ReadableCase{"CrLf", "a = 1\r\ntimezone = 'UTC'\r\n", ""},
                      ReadableCase{"Latin1", "# ol\xe1\r\ntimezone = 'UTC'", ""},
                      ReadableCase{"Utf8Bom", "\xEF\xBB\xBFtimezone = 'UTC'\n", "BOM"},
                      ReadableCase{"Utf16LeBom", QByteArray("\xFF\xFEt\0z\0", 6), "UTF-16"},
                      ReadableCase{"Utf16WithoutBom", QByteArray("t\0z\0\n\0", 6), "UTF-16"},
                      ReadableCase{"CrOnly", "a = 1\rtimezone = 'UTC'\r", "CR"},
                      ReadableCase{"CrAtTheEnd", "a = 1\ntimezone = 'UTC'\r", "CR"},
                      ReadableCase{"OneLoneCr", "a = 1\r\nb = 2\rc = 3\r\n", "CR"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row: the configuration path the server reports, the path the program would use, and whether
// sameConfigurationFile must call them the same file.
struct SameFileCase {
    const char* server;
    const char* program;
    bool same;
};

// A failing row is printed as both paths side by side through printRow.
void PrintTo(const SameFileCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.server, c.program);
}

class SameConfigurationFile : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameConfigurationFile, ComparesWithoutSeparatorsOrLetterCase) {
    EXPECT_EQ(sameConfigurationFile(QString::fromUtf8(GetParam().server), QString::fromUtf8(GetParam().program)),
              GetParam().same)
        << GetParam().server << " / " << GetParam().program;
}

// Separators and letter case are ignored, but a different drive letter or folder name makes
// another file. A Windows Z: path matches the same Unix path from the root, and a C: path with the
// same folders does not.
INSTANTIATE_TEST_SUITE_P(
    Paths, SameConfigurationFile,
    ::testing::Values(
        SameFileCase{"C:/Kelo/PostgreSQL/data/postgresql.conf", "C:\\Kelo\\PostgreSQL\\data\\postgresql.conf", true},
        SameFileCase{"c:/kelo/postgresql/DATA/postgresql.conf", "C:\\Kelo\\PostgreSQL\\data\\postgresql.conf", true},
        SameFileCase{"D:/Kelo/PostgreSQL/data/postgresql.conf", "C:\\Kelo\\PostgreSQL\\data\\postgresql.conf", false},
        SameFileCase{"C:/Outro/PostgreSQL/data/postgresql.conf", "C:\\Kelo\\PostgreSQL\\data\\postgresql.conf", false},
        SameFileCase{"/srv/kelo/PostgreSQL/data/postgresql.conf", "/srv/kelo/PostgreSQL/data/postgresql.conf", true},
        SameFileCase{"/srv/kelo/PostgreSQL/data/postgresql.conf", "/srv/copia/PostgreSQL/data/postgresql.conf", false},
        // Wine's Z: drive is the Unix root of a server on the same machine; another drive is not.
        SameFileCase{"/srv/kelo/PostgreSQL/data/postgresql.conf", "Z:\\srv\\kelo\\PostgreSQL\\data\\postgresql.conf", true},
        SameFileCase{"/srv/kelo/PostgreSQL/data/postgresql.conf", "C:\\srv\\kelo\\PostgreSQL\\data\\postgresql.conf", false}));

// The main configuration file in the timezone-line rows; its own line numbers place where included
// files were read.
const QString Conf = QStringLiteral("/srv/PostgreSQL/data/postgresql.conf");

// The trailing {} leaves the error text empty; the error rows below fill that field with the
// server's message.
FileSetting timezoneAt(const QString& file, int line, bool applied) {
    return {file, line, QStringLiteral("timezone"), applied, {}};
}

// The file that stands for an included one; its settings sit between Conf's in the reading order.
const QString Extra = QStringLiteral("/srv/PostgreSQL/data/extra.conf");

// Always applied, and named port unless told otherwise. These rows mark how far the server had
// read Conf when an included file's settings came in.
FileSetting at(const QString& file, int line, const char* name = "port") {
    return {file, line, QString::fromLatin1(name), true, {}};
}

// One row for timezoneLineProblem: the settings as the server read them, the line the run would
// rewrite, and the include lines, which say where other files were read.
struct InForceCase {
    const char* name;
    std::vector<FileSetting> settings; ///< in the order the server read them
    int line; ///< the file's first timezone line
    const char* says; ///< part of the problem; empty: the line decides
    std::vector<int> includes = {}; ///< the file's include lines
    friend void PrintTo(const InForceCase& c, std::ostream* out) { *out << c.name; }
};

class TimezoneLineInForce : public ::testing::TestWithParam<InForceCase> {};

TEST_P(TimezoneLineInForce, NamesTheSettingThatWouldWinOverTheRewrittenLine) {
    // An empty problem means the rewritten line at GetParam().line would be the value in force.
    const QString problem =
        timezoneLineProblem(GetParam().settings, Conf, GetParam().line, GetParam().includes);
    if (*GetParam().says == '\0')
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.contains(QString::fromUtf8(GetParam().says))) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TimezoneLineInForce,
    ::testing::Values(
        InForceCase{"TheLineItself", {timezoneAt(Conf, 3, true)}, 3, ""},
        InForceCase{"CommentedWithNothingElse", {}, 3, ""},
        InForceCase{"CommentedAfterAnEarlierSetting", {timezoneAt(Conf, 2, true)}, 3, ""},
        InForceCase{"NoLineAtAll", {}, 0, "timezone = "},
        InForceCase{
            "ALaterLineWins", {timezoneAt(Conf, 3, false), timezoneAt(Conf, 40, true)}, 3, "linha 40"},
        InForceCase{"ALaterLineWinsOverACommentedOne", {timezoneAt(Conf, 40, true)}, 3, "linha 40"},
        InForceCase{"AnIncludedFileWins",
                    {timezoneAt(Conf, 3, false), timezoneAt(QStringLiteral("/srv/extra.conf"), 7, true)},
                    3,
                    "/srv/extra.conf"},
        // A commented line 10; extra.conf, read where its include line stands, sets the zone.
        InForceCase{"AFileIncludedAboveTheLine",
                    {at(Conf, 3), timezoneAt(Extra, 1, true), at(Conf, 20)},
                    10,
                    "",
                    {5}},
        InForceCase{"AFileIncludedBelowTheLine",
                    {at(Conf, 3), timezoneAt(Extra, 1, true), at(Conf, 20)},
                    10,
                    "a linha 1 do arquivo \"/srv/PostgreSQL/data/extra.conf\"",
                    {15}},
        InForceCase{
            "AFileIncludedAtTheEnd", {at(Conf, 3), timezoneAt(Extra, 1, true)}, 10, "extra.conf", {30}},
        // Two include lines, on either side of the line: the order of reading tells which brought the zone.
        InForceCase{"TheIncludeAboveOfTwoSetsIt",
                    {at(Conf, 3), timezoneAt(Extra, 1, true), at(Conf, 12), at(Conf, 20)},
                    10,
                    "",
                    {5, 15}},
        InForceCase{"TheIncludeBelowOfTwoSetsIt",
                    {at(Conf, 3), at(Conf, 12), timezoneAt(Extra, 1, true), at(Conf, 20)},
                    10,
                    "extra.conf",
                    {5, 15}},
        // Both include lines between the same two settings: which one brought it cannot be told.
        InForceCase{"IncludesOnBothSidesWithNothingBetween",
                    {at(Conf, 3), timezoneAt(Extra, 1, true), at(Conf, 20)},
                    10,
                    "extra.conf",
                    {5, 15}},
        // ALTER SYSTEM's file is read after the whole of postgresql.conf, an include line near the end
        // notwithstanding.
        InForceCase{
            "AlterSystemsFileAfterAll",
            {at(Conf, 3), timezoneAt(QStringLiteral("/srv/PostgreSQL/data/postgresql.auto.conf"), 3, true)},
            10,
            "postgresql.auto.conf",
            {5}},
        InForceCase{"OtherSettingsDoNotCount",
                    {timezoneAt(Conf, 3, true), {Conf, 50, QStringLiteral("port"), true, {}}},
                    3,
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for firstError: the settings read and the source line of the first one that would keep
// the server from starting.
struct ErrorCase {
    const char* name;
    std::vector<FileSetting> settings;
    int firstErrorLine; ///< 0: none keeps the server from starting
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class ServerWouldNotStart : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ServerWouldNotStart, OnlyForAValueTheServerRejects) {
    const auto error = firstError(GetParam().settings);
    EXPECT_EQ(error ? error->sourceLine : 0, GetParam().firstErrorLine);
}

// The error text the rows give to settings the server did not apply.
const QString NotApplied = QStringLiteral("setting could not be applied");

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerWouldNotStart,
    ::testing::Values(ErrorCase{"NoErrors", {at(Conf, 3), timezoneAt(Conf, 5, true)}, 0},
                      ErrorCase{"ARejectedValue",
                                {at(Conf, 3), {Conf, 7, QStringLiteral("work_mem"), false, NotApplied}},
                                7},
                      // A restart is what applies it: the server starts on the file as it is.
                      ErrorCase{"AValueWaitingForARestart",
                                {{Conf, 7, QStringLiteral("shared_buffers"), false, NotApplied, true}},
                                0},
                      ErrorCase{"ARejectedValueAfterOneWaitingForARestart",
                                {{Conf, 7, QStringLiteral("shared_buffers"), false, NotApplied, true},
                                 {Conf, 9, QStringLiteral("work_mem"), false, NotApplied}},
                                9}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk beside the file holds the backup copy and the new copy at once, and room for the server's own
// writes (a margin and a WAL segment, 16 MB unless the server says otherwise): free space at the limit
// lets the run go on, one byte less stops it.
constexpr std::uint64_t Margin = 1024 * 1024;
// For ConfSize, 30720 bytes, the limit is 2 × 30720 + 1048576 + 16777216 = 17887232 bytes.
constexpr std::uint64_t Room = Margin + 16 * 1024 * 1024;
constexpr std::uint64_t ConfSize = 30 * 1024; ///< about a postgresql.conf's size

// One row: a file size, the free bytes beside it, and whether that space is expected to be enough.
struct SpaceCase {
    const char* name;
    std::uint64_t fileSize;
    std::uint64_t free;
    bool enough;
    friend void PrintTo(const SpaceCase& c, std::ostream* out) { *out << c.name; }
};

class SpaceForTheCopies : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(SpaceForTheCopies, IsTwoCopiesOfTheFileAndRoom) {
    // The comparison is >=, so free space exactly equal to the need passes: that is the AtTheLimit
    // row, and the row one byte below it fails.
    EXPECT_EQ(GetParam().free >= spaceNeededFor(GetParam().fileSize), GetParam().enough)
        << "needed " << spaceNeededFor(GetParam().fileSize);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, SpaceForTheCopies,
    ::testing::Values(SpaceCase{"AtTheLimit", ConfSize, 2 * ConfSize + Room, true},
                      SpaceCase{"OneByteUnder", ConfSize, 2 * ConfSize + Room - 1, false},
                      SpaceCase{"OneCopyAndRoom", ConfSize, ConfSize + Room, false},
                      SpaceCase{"TwoCopiesWithoutRoom", ConfSize, 2 * ConfSize, false},
                      SpaceCase{"AnEmptyFileAtTheLimit", 0, Room, true},
                      SpaceCase{"AnEmptyFileOneByteUnder", 0, Room - 1, false},
                      // Enough for the copies alone: the stopped server could not
                      // start again.
                      SpaceCase{"TheCopiesAndTheMarginOnly", ConfSize, 2 * ConfSize + Margin, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for walSegmentBytes: the setting's value and unit as text, and the byte count expected
// from them.
struct WalCase {
    const char* name;
    const char* setting;
    const char* unit;
    std::uint64_t bytes;
    friend void PrintTo(const WalCase& c, std::ostream* out) { *out << c.name; }
};

class WalSegment : public ::testing::TestWithParam<WalCase> {};

// What each server version says of its WAL segment, in bytes; the default where it says nothing usable.
TEST_P(WalSegment, IsReadInBytes) {
    // "2048" in units of "8kB" is 2048 × 8192 = 16 MB. A value without a unit is taken as bytes. A
    // value that is not a number, an unknown unit, or empty text all give DefaultWalSegment.
    EXPECT_EQ(walSegmentBytes(QString::fromLatin1(GetParam().setting), QString::fromLatin1(GetParam().unit)),
              GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Servers, WalSegment,
                         ::testing::Values(WalCase{"Blocks90To10", "2048", "8kB", 16u * 1024 * 1024},
                                           WalCase{"Bytes11On", "16777216", "B", 16u * 1024 * 1024},
                                           WalCase{"ALargerSegment", "67108864", "B", 64u * 1024 * 1024},
                                           WalCase{"Megabytes", "32", "MB", 32u * 1024 * 1024},
                                           WalCase{"NoUnit", "1048576", "", 1024u * 1024},
                                           WalCase{"NotANumber", "x", "B", DefaultWalSegment},
                                           WalCase{"UnknownUnit", "16", "TB", DefaultWalSegment},
                                           WalCase{"Nothing", "", "", DefaultWalSegment}),
                         [](const auto& info) { return std::string(info.param.name); });

// A server with a 64 MB segment needs that segment in place of the default 16 MB: 2 × 30 KB + 1 MB
// + 64 MB.
TEST(SpaceNeeded, CountsTheServersOwnWalSegment) {
    EXPECT_EQ(spaceNeededFor(ConfSize, 64u * 1024 * 1024), 2 * ConfSize + Margin + 64u * 1024 * 1024);
}

TEST(TimezoneLineForOffset, WritesTheOffsetWithPostgresqlsPosixSign) {
    // The offset is in seconds east of UTC, and the line's sign is the reverse. UTC−3 (−10800)
    // becomes '03:00', UTC+5:45 becomes '-05:45', and zero carries no sign.
    EXPECT_EQ(timezoneLineForOffset(-3 * 3600), QStringLiteral("timezone = '03:00'"));
    EXPECT_EQ(timezoneLineForOffset(5 * 3600 + 45 * 60), QStringLiteral("timezone = '-05:45'"));
    EXPECT_EQ(timezoneLineForOffset(-(2 * 3600 + 30 * 60)), QStringLiteral("timezone = '02:30'"));
    EXPECT_EQ(timezoneLineForOffset(0), QStringLiteral("timezone = '00:00'"));
}

TEST(MachineUtcOffset, RoundsTheTwoReadingsToTheWholeMinute) {
    // The input is in milliseconds: −10 800 000 + 7 ms gives −10 800 s, and 20 700 000 − 30 ms
    // gives 20 700 s, each the nearest whole minute.
    EXPECT_EQ(machineUtcOffsetSeconds(-10'800'000 + 7), -10'800);
    EXPECT_EQ(machineUtcOffsetSeconds(20'700'000 - 30), 20'700);
}

TEST(AlignmentJournal, ReadsBackWhatItWrote) {
    AlignmentJournal journal{QStringLiteral("pgsql-9.6"), QStringLiteral("SERVIDOR"),
                             QStringLiteral("timezone = 'Etc/UTC'"), QStringLiteral("2026-12-17T05:00:00Z"),
                             4321};
    // text() and parse() must agree field by field, so a run's journal can be read back by a later
    // start of the program.
    const auto back = AlignmentJournal::parse(journal.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->service, journal.service);
    EXPECT_EQ(back->computer, journal.computer);
    EXPECT_EQ(back->originalLine, journal.originalLine);
    EXPECT_EQ(back->moment, journal.moment);
    EXPECT_EQ(back->process, journal.process);
    // Text holding known keys but lacking the journal's heading is not taken as a journal.
    EXPECT_FALSE(AlignmentJournal::parse("servico=pgsql-9.6\nprocesso=1\n")) << "not ours without its heading";
}

TEST(StrayCopies, OnlyThoseOfEndedProcessesAreRemoved) {
    namespace fs = std::filesystem;
    // The folder is named by this process's identifier so that test runs at the same time do not
    // share files.
    const fs::path folder = fs::temp_directory_path() / ("relogio-stray-" + std::to_string(::getpid()));
    fs::create_directories(folder / "host");
    const auto touch = [&](const std::string& name) { std::ofstream(folder / name) << "x"; };
    // A process identifier above the system's limit cannot be running.
    const std::string ended = "postgresql.conf.relogio-4194305-1";
    // This copy carries the test's own process identifier, which is running, so it must survive.
    const std::string running = "postgresql.conf.relogio-" + std::to_string(::getpid()) + "-3";
    // The .bak, .run and configuration files do not have the relogio-PID-N form and must all be
    // left in place.
    for (const auto& name : {ended, running, std::string("postgresql.conf.relogio.bak"),
                             std::string("postgresql.conf.relogio.run"), std::string("postgresql.conf")})
        touch(name);
    platform::Host host = testing::emulatedHostWithProgramFile(folder / "host", folder / "relogio");
    // The configuration path is given with '/' separators, and the separator character is passed
    // as the last argument.
    removeStrayCopies(host, QString::fromStdString((folder / "postgresql.conf").string()), u'/');
    EXPECT_FALSE(fs::exists(folder / ended));
    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_TRUE(fs::exists(folder / "postgresql.conf.relogio.bak"));
    EXPECT_TRUE(fs::exists(folder / "postgresql.conf.relogio.run"));
    EXPECT_TRUE(fs::exists(folder / "postgresql.conf"));
    // The checks above are EXPECTs, which do not return early, so the folder is removed even when
    // one fails.
    fs::remove_all(folder);
}

} // namespace
} // namespace relogio::app
