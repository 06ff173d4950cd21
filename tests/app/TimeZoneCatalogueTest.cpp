// The catalogue against a real PostgreSQL and an emulated registry.
#include "TimeZoneCatalogue.h"
#include "AppTestFixture.h"
#include "Connection.h"
#include "ErrorOf.h"
#include "RecordingDialogs.h"
#include "RowPrinter.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace relogio;
using namespace relogio::app;
using relogio::testing::ZoneKey;
using relogio::testing::zoneList;

namespace {

// Each test writes a clock name and a registry to the emulated host, then fill() runs
// fillTimeZoneCatalogue into the combo box; texts() and biases() read the items back in list
// order.
class TimeZoneCatalogue : public relogio::testing::AppTest {
protected:
    /// Fills the list from the registry written so far, on the program's connection.
    std::optional<QString> fill() {
        // The host is made first because the fill takes it by reference; writeConfig writes the
        // file at configPath() that connectDatabase is then given.
        platform::Host& h = makeHost();
        writeConfig();
        services::connectDatabase(configPath(), "control", host, port, user, password, true);
        // The tests read std::nullopt as "raised nothing" and otherwise inspect the message text
        // it carries.
        return relogio::testing::errorOf([&] { fillTimeZoneCatalogue(h, query, list, &owner); });
    }

    QStringList texts() const {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.itemText(i);
        return out;
    }
    // Reads the Bias of the object attached to each item, so the list's order can be checked by
    // number.
    std::vector<int> biases() const {
        std::vector<int> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(infoTimeZone(list, i)->Bias());
        return out;
    }

    // Messages the fill shows are read back from here, with their text, caption and icon.
    relogio::testing::RecordingDialogs dialogs;
    // Asserted to be the parent of every object attached to an item.
    QObject owner;
    QComboBox list;
    services::Query query{nullptr};
};

// The five zones give -60, 180, 300 (obsolete), 60 and 180; the expected list drops 300 and runs
// 180, 180, 60, -60. "IsObsolete" set to 0 keeps "Kept".
TEST_F(TimeZoneCatalogue, ListsFromTheLargestBiasWithEqualBiasesAdjacentAndObsoleteZonesLeftOut) {
    // A name no zone's "Std" has, so nothing is selected and currentIndex stays -1.
    writeClock("Nothing");
    writeRegistry(zoneList({
        {"East", -60, "(UTC+01:00) East", "East Std"},
        {"West A", 180, "(UTC-03:00) West A", "West A Std"},
        {"Gone", 300, "(UTC-05:00) Gone", "Gone Std", "\"IsObsolete\"=dword:00000001\r\n"},
        {"Kept", 60, "(UTC-01:00) Kept", "Kept Std", "\"IsObsolete\"=dword:00000000\r\n"},
        {"West B", 180, "(UTC-03:00) West B", "West B Std"},
    }));
    ASSERT_EQ(fill(), std::nullopt);

    EXPECT_EQ(biases(), (std::vector<int>{180, 180, 60, -60}));
    const QStringList shown = texts();
    // Only the set of the first two is checked: the order between equal biases is left open.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.begin() + 2),
              (QSet<QString>{"(UTC-03:00) West A", "(UTC-03:00) West B"}));
    EXPECT_EQ(shown.mid(2), (QStringList{"(UTC-01:00) Kept", "(UTC+01:00) East"}));
    // The attached object carries the zone's "Std" and its key name.
    EXPECT_EQ(infoTimeZone(list, 3)->Std(), "East Std");
    // StandardName is the key name ("East"), not the "Std" value ("East Std").
    EXPECT_EQ(infoTimeZone(list, 3)->StandardName(), "East");
    EXPECT_EQ(infoTimeZone(list, 3)->parent(), &owner);
    EXPECT_EQ(list.currentIndex(), -1);
}

// "Bare" has a TZI but no display or "Std" text; "NoTzi" has texts but no TZI.
TEST_F(TimeZoneCatalogue, AZoneWithoutTextsIsListedEmptyAndOneWithoutTziHasBiasZero) {
    writeClock("Nothing");
    // The zone without "TZI" comes after one with bias 180: it must not inherit it.
    writeRegistry(zoneList({
        {"Bare", 180, std::nullopt, std::nullopt},
        {"NoTzi", std::nullopt, "(UTC) NoTzi", "NoTzi Std"},
        {"Last", -120, "(UTC+02:00) Last", "Last Std"},
    }));
    ASSERT_EQ(fill(), std::nullopt);

    // Bias 0 for "NoTzi", not the 180 read for "Bare" just before it.
    EXPECT_EQ(biases(), (std::vector<int>{180, 0, -120}));
    EXPECT_EQ(texts(), (QStringList{"", "(UTC) NoTzi", "(UTC+02:00) Last"}));
    EXPECT_EQ(infoTimeZone(list, 0)->Std(), "");
    EXPECT_EQ(infoTimeZone(list, 0)->StandardName(), "Bare");
}

// zoneStd is the "Std" written for the second zone, systemName what the clock reports, and
// selected the index the list should end on.
struct CurrentZoneCase {
    const char* label;
    QByteArray zoneStd;
    QByteArray systemName;
    int selected;
};

// Prints the label and both names so a failing case shows what was compared.
void PrintTo(const CurrentZoneCase& c, std::ostream* os) {
    relogio::testing::printRow(os, c.label, c.zoneStd, c.systemName);
}

class CurrentZone : public TimeZoneCatalogue, public ::testing::WithParamInterface<CurrentZoneCase> {};

// The first zone's "Std" equals its key name "Other Standard Time", so only an exact match on the
// second zone's "Std" can select it.
TEST_P(CurrentZone, IsFoundByItsExactStandardName) {
    const CurrentZoneCase& c = GetParam();
    writeClock(c.systemName);
    writeRegistry(zoneList({
        {"Other Standard Time", 0, "(UTC) Other", "Other Standard Time"},
        {"Mine Standard Time", -60, "(UTC+01:00) Mine", c.zoneStd},
    }));
    ASSERT_EQ(fill(), std::nullopt);
    EXPECT_EQ(list.currentIndex(), c.selected);
}

// At 42 characters, the full name fails to match, while Long.left(31) matches and selects index 1.
const QByteArray Long = "Some Very Long Standard Time Name Of Forty"; // 42 characters

// Outcomes: exact match gives 1; upper case gives -1; the key name gives -1; 42 characters gives
// -1; 31 characters gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentZone,
    ::testing::Values(CurrentZoneCase{"exact", "Mine Std", "Mine Std", 1},
                      CurrentZoneCase{"differentCase", "Mine Std", "MINE STD", -1},
                      // The key name is not what the system reports.
                      CurrentZoneCase{"keyNameIsNotStd", "Mine Std", "Mine Standard Time", -1},
                      // The system's name holds at most 31 characters, so a longer "Std" never matches.
                      CurrentZoneCase{"longerThan31", Long, Long, -1},
                      CurrentZoneCase{"exactly31", Long.left(31), Long.left(31), 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Same steps as fill(), split so a table of another shape is made on the connection before the
// fill runs.
TEST_F(TimeZoneCatalogue, ATemporaryTableAlreadyThereIsDroppedAndMadeAnew) {
    writeClock("Nothing");
    writeRegistry(zoneList({{"Only", 0, "(UTC) Only", "Only Std"}}));
    makeHost();
    writeConfig();
    services::connectDatabase(configPath(), "control", host, port, user, password, true);
    // Another shape and a row of its own: a fill that only emptied it, or kept it, would show.
    services::databaseConnection()->execute(
        "create temp table tmp_fuso_horario(bias integer, descricao varchar, std varchar, standardname "
        "varchar, extra int); insert into tmp_fuso_horario values (999, 'stale', 'stale', 'stale', 1)");
    ASSERT_EQ(relogio::testing::errorOf([&] { fillTimeZoneCatalogue(*testHost, query, list, &owner); }),
              std::nullopt);
    // Only the registry's zone shows, not the stale 999 row.
    EXPECT_EQ(texts(), QStringList{"(UTC) Only"});
    // A second fill on the same connection works the same way.
    ASSERT_EQ(relogio::testing::errorOf([&] { fillTimeZoneCatalogue(*testHost, query, list, &owner); }),
              std::nullopt);
    EXPECT_EQ(texts(), QStringList{"(UTC) Only"});
    // The four columns prove the table was made again rather than reused, since the hand-made one
    // had a fifth, "extra".
    const auto columns = services::databaseConnection()->execute("select * from tmp_fuso_horario").columns;
    EXPECT_EQ(columns, (QStringList{"bias", "descricao", "std", "standardname"}));
}

// The program connects as a superuser: a permanent table of the same name in the search path, on a
// session that has no temporary table yet, must come through the fill untouched, rows and all.
TEST_F(TimeZoneCatalogue, APermanentTableOfTheSameNameKeepsItsRows) {
    // A database of its own, so the permanent public table is the only one of that name the fill
    // can meet.
    const QString database = QStringLiteral("relogio_tabela_permanente");
    admin("drop database if exists " + database);
    admin("create database " + database);
    admin("create table public.tmp_fuso_horario(bias integer, descricao varchar, std varchar, standardname "
          "varchar); insert into public.tmp_fuso_horario values (1, 'do usuário', 'u', 'u')",
          database);
    writeClock("Nothing");
    writeRegistry(zoneList({{"Only", 0, "(UTC) Only", "Only Std"}}));
    platform::Host& h = makeHost();
    writeConfig(database);
    // Connects to that database, not to "control", so the session starts with no temporary table.
    services::connectDatabase(configPath(), database, host, port, user, password, true);
    EXPECT_EQ(relogio::testing::errorOf([&] { fillTimeZoneCatalogue(h, query, list, &owner); }),
              std::nullopt);
    EXPECT_EQ(texts(), QStringList{"(UTC) Only"});
    // Released before a second connection is opened and the database is dropped, which PostgreSQL
    // refuses while sessions are still connected.
    services::releaseDatabaseConnectionForTests();

    services::ConnectionSettings s = clusterSettings(database);
    // UTF8 is asked for so the accented text "do usuário" comes back as written.
    s.clientCharset = QStringLiteral("UTF8");
    std::optional<services::ResultSet> kept;
    // Run inside errorOf so a failure still reaches the drop below before any assertion ends the
    // test.
    const std::optional<QString> failure = relogio::testing::errorOf([&] {
        services::DatabaseConnection c(s);
        c.connect();
        kept = c.execute("select descricao from public.tmp_fuso_horario");
    });
    // Dropped before the assertions; the connection inside the lambda has already been destroyed.
    admin("drop database " + database);
    ASSERT_FALSE(failure) << failure->toStdString();
    ASSERT_EQ(kept->rows.size(), 1u);
    EXPECT_EQ(kept->rows[0][0], QStringLiteral("do usuário"));
}

// line is the extra registry line for the "Bad" zone; value is the value name the message should
// quote.
struct BadValueCase {
    const char* label;
    QByteArray line;
    QString value;
    friend void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.label; }
};

class BadRegistryValue : public TimeZoneCatalogue, public ::testing::WithParamInterface<BadValueCase> {};

// One malformed zone is left out alone and named once; the zones around it are listed.
TEST_P(BadRegistryValue, LeavesOutTheZoneAloneAndNamesItOnce) {
    // "Good Std" selects index 0, showing that the selection is made among the zones kept.
    writeClock("Good Std");
    // "Bad" is given no TZI of its own, so the case's line supplies the only value under test.
    ZoneKey bad{"Bad", std::nullopt, "(UTC) Bad", "Bad Std", GetParam().line};
    writeRegistry(zoneList(
        {{"Good", 0, "(UTC) Good", "Good Std"}, bad, {"After", -60, "(UTC+01:00) After", "After Std"}}));
    EXPECT_EQ(fill(), std::nullopt);
    EXPECT_EQ(texts(), (QStringList{"(UTC) Good", "(UTC+01:00) After"}));
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // One sentence names "Bad" with the reason in parentheses; the zones around it are not named.
    EXPECT_EQ(dialogs.messages[0].text,
              "Fusos horários do registro do Windows deixados fora da lista por dados inválidos: \"Bad\" "
              "(Invalid data type for '" +
                  GetParam().value + "').");
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Informação"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
}

// Builds a registry binary value of count zero bytes, e.g. hexBytes(3) is "hex:00,00,00";
// hexBytes(45) is one byte over the 44 the case name allows.
QByteArray hexBytes(int count) {
    QByteArray out = "hex:00";
    for (int i = 1; i < count; ++i)
        out += ",00";
    return out;
}

// A TZI stored as a dword, a TZI stored as a string, a 45-byte TZI, and an "IsObsolete" stored as
// a string.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRegistryValue,
    ::testing::Values(BadValueCase{"tziNotBinary", "\"TZI\"=dword:000000b4\r\n", "TZI"},
                      BadValueCase{"tziText", "\"TZI\"=\"b4\"\r\n", "TZI"},
                      BadValueCase{"tziLongerThan44", "\"TZI\"=" + hexBytes(45) + "\r\n", "TZI"},
                      BadValueCase{"obsoleteNotANumber", "\"IsObsolete\"=\"1\"\r\n", "IsObsolete"}),
    [](const auto& info) { return std::string(info.param.label); });

// The event trigger raises on every CREATE TABLE, so the fill's table statement fails on the
// server.
TEST_F(TimeZoneCatalogue, AFailingStatementStopsTheFillWithTheServersMessageAndAnEmptyList) {
    // In a database of its own, creating any table fails.
    admin("drop database if exists relogio_sem_tabelas");
    admin("create database relogio_sem_tabelas");
    // Passing the database name runs these statements inside "relogio_sem_tabelas", where the
    // trigger must live.
    admin("create function recusa() returns event_trigger language plpgsql as "
          "$$begin raise exception 'tabelas recusadas'; end$$; "
          "create event trigger recusa on ddl_command_start when tag in ('CREATE TABLE') execute procedure "
          "recusa()", // (the spelling servers before 11 know too)
          "relogio_sem_tabelas");
    writeClock("Only Std");
    writeRegistry(zoneList({{"Only", 0, "(UTC) Only", "Only Std"}}));
    platform::Host& h = makeHost();
    writeConfig();
    services::connectDatabase(configPath(), "relogio_sem_tabelas", host, port, user, password, true);
    const std::optional<QString> failure =
        relogio::testing::errorOf([&] { fillTimeZoneCatalogue(h, query, list, &owner); });
    // The server's own exception text reaches the error, and the list is left with no items.
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains("tabelas recusadas")) << failure->toStdString();
    EXPECT_EQ(list.count(), 0);

    // The connection is released first, because the database cannot be dropped while it is in use.
    services::releaseDatabaseConnectionForTests();
    admin("drop database relogio_sem_tabelas");
}

// keys is the whole registry text; error is what emptyListReason is expected to return.
struct NoZonesCase {
    const char* label;
    QByteArray keys;
    QString error;
    friend void PrintTo(const NoZonesCase& c, std::ostream* out) { *out << c.label; }
};

class NoZones : public TimeZoneCatalogue, public ::testing::WithParamInterface<NoZonesCase> {};

// Nothing to choose from leaves the list empty and is said by the command, not at start-up.
TEST_P(NoZones, IsKeptForTheCommandAndTheListStaysEmpty) {
    writeClock("Nothing");
    writeRegistry(GetParam().keys);
    // The fill raises nothing and shows no dialog; the reason is kept on the list for
    // emptyListReason.
    EXPECT_EQ(fill(), std::nullopt);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(emptyListReason(list), GetParam().error);
    EXPECT_TRUE(dialogs.messages.empty());
}

// No "Time Zones" key at all, an empty key, or only a malformed zone, whose reason joins both
// sentences.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoZones,
    ::testing::Values(
        NoZonesCase{"noTimeZonesKey", "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\r\n",
                    "O registro do Windows não tem a lista de fusos horários (HKEY_LOCAL_MACHINE\\Software\\"
                    "Microsoft\\Windows NT\\CurrentVersion\\Time Zones)."},
        NoZonesCase{"emptyList", zoneList({}),
                    "O registro do Windows não lista nenhum fuso horário utilizável."},
        NoZonesCase{
            "onlyMalformed",
            zoneList({{"Bad", std::nullopt, "(UTC) Bad", "Bad Std", "\"TZI\"=\"texto\"\r\n"}}),
            "O registro do Windows não lista nenhum fuso horário utilizável. Fusos horários do registro "
            "do Windows deixados fora da lista por dados inválidos: \"Bad\" (Invalid data type for "
            "'TZI')."}),
    [](const auto& info) { return std::string(info.param.label); });

// The list key and both zone keys sit under the path without "Windows NT".
TEST_F(TimeZoneCatalogue, ZonesListedUnderTheSecondPathAreReadFromThere) {
    const QByteArray old = "Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones";
    writeClock("Old Std");
    ZoneKey a{"Old A", 240, "(UTC-04:00) Old A", "Old Std"};
    ZoneKey b{"Old B", -330, "(UTC+05:30) Old B", "Old B Std"};
    a.path = b.path = old;
    writeRegistry(zoneList({a, b}, old));
    ASSERT_EQ(fill(), std::nullopt);
    // Listed by bias, 240 before -330, with "Old Std" selected at index 0.
    EXPECT_EQ(texts(), (QStringList{"(UTC-04:00) Old A", "(UTC+05:30) Old B"}));
    EXPECT_EQ(biases(), (std::vector<int>{240, -330}));
    EXPECT_EQ(list.currentIndex(), 0);
}

// The expected names come from the export itself; the character class stops the match at direct
// subkeys, so deeper keys are not counted.
TEST_F(TimeZoneCatalogue, TheWholeExportListsEveryZoneOnce) {
    QFile file(QString::fromStdString(platform::defaultRegistryFile().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The zone keys are the direct subkeys of the list key.
    static const QRegularExpression zoneKey(
        QStringLiteral(
            R"(^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\([^\\\]]+)\]\r?$)"),
        QRegularExpression::MultilineOption);
    QSet<QString> expected;
    for (auto it = zoneKey.globalMatch(text); it.hasNext();)
        expected.insert(it.next().captured(1));
    ASSERT_GT(expected.size(), 100);

    writeClock("E. South America Standard Time");
    // The export becomes the host's whole registry file.
    QFile::copy(file.fileName(), hostFile("registry.reg"));
    ASSERT_EQ(fill(), std::nullopt);

    QSet<QString> listed;
    for (int i = 0; i < list.count(); ++i)
        listed.insert(infoTimeZone(list, i)->StandardName());
    EXPECT_EQ(list.count(), expected.size());
    EXPECT_EQ(listed, expected);
    const std::vector<int> b = biases();
    // Sorted over the reversed range means the biases never rise from one item to the next.
    EXPECT_TRUE(std::is_sorted(b.rbegin(), b.rend()));
    ASSERT_GE(list.currentIndex(), 0);
    EXPECT_EQ(infoTimeZone(list, list.currentIndex())->StandardName(), "E. South America Standard Time");
    EXPECT_EQ(infoTimeZone(list, list.currentIndex())->Bias(), 180);
}

// A real registry with one zone gone bad: the other 139 are listed, the bad one named once.
TEST_F(TimeZoneCatalogue, TheWholeExportWithOneMalformedZoneListsTheOthers) {
    QFile file(QString::fromStdString(platform::defaultRegistryFile().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    // Each zone in the export has one binary TZI, so counting them gives 139 zones.
    const int zones = exported.count("\"TZI\"=hex:");
    ASSERT_EQ(zones, 139);
    writeClock("E. South America Standard Time");
    // The broken zone is appended after a blank line, with a 45-byte TZI.
    writeHostFile(QStringLiteral("registry.reg"),
                  exported + "\r\n" +
                      ZoneKey{"Broken Standard Time", std::nullopt, "(UTC) Broken", "Broken Std",
                              "\"TZI\"=" + hexBytes(45) + "\r\n"}
                          .text());
    ASSERT_EQ(fill(), std::nullopt);

    EXPECT_EQ(list.count(), zones);
    EXPECT_EQ(list.findText("(UTC) Broken"), -1);
    ASSERT_GE(list.currentIndex(), 0);
    EXPECT_EQ(infoTimeZone(list, list.currentIndex())->StandardName(), "E. South America Standard Time");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.count("Broken Standard Time"), 1);
}

// --- ReadRegistryTZI ------------------------------------------------------------------------------

class ReadRegistryTzi : public relogio::testing::AppTest {};

// Every field holds a non-default value, so any field a read overwrites would show in sameRecord.
TMyTZI filledRecord() {
    TMyTZI zone;
    zone.Index = 7;
    zone.Display = "before";
    zone.Dlt = "before dlt";
    zone.Std = "before std";
    zone.KeyName = "before key";
    zone.PartialTZI.Bias = 99;
    zone.PartialTZI.StdDate.month = 3;
    return zone;
}

// PartialTZI is compared byte for byte, covering its dates as well as its biases.
bool sameRecord(const TMyTZI& a, const TMyTZI& b) {
    return a.Index == b.Index && a.Display == b.Display && a.Dlt == b.Dlt && a.Std == b.Std &&
           a.KeyName == b.KeyName && std::memcmp(&a.PartialTZI, &b.PartialTZI, sizeof a.PartialTZI) == 0;
}

// false is returned and every field keeps its earlier value.
TEST_F(ReadRegistryTzi, AKeyUnderNeitherPathLeavesTheRecordAsItWas) {
    writeRegistry(zoneList({{"Known", 180, "(UTC-03:00) Known", "Known Std"}}));
    TMyTZI zone = filledRecord();
    EXPECT_FALSE(ReadRegistryTZI(makeHost().registry(), "Unknown", zone));
    EXPECT_TRUE(sameRecord(zone, filledRecord()));
}

// The registry file is read when a key is opened: its failure is an Error too, and the record stays.
TEST_F(ReadRegistryTzi, ARegistryThatCannotBeReadRaisesErrorWithItsText) {
    // The registry holds only a header line, so opening any key fails.
    writeHostFile(QStringLiteral("registry.reg"), "REGEDIT4\r\n");
    TMyTZI zone = filledRecord();
    const std::optional<QString> message =
        relogio::testing::errorOf([&] { ReadRegistryTZI(makeHost().registry(), "Known", zone); });
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("Not a registry file"))) << message->toStdString();
    EXPECT_TRUE(sameRecord(zone, filledRecord()));
}

// The key has "Index" 0x0a, "Dlt", "Std" and a TZI under the older path, but no "Display".
TEST_F(ReadRegistryTzi, ReadsWhatTheKeyHasAndKeepsWhatItLacks) {
    const QByteArray old = "Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones";
    ZoneKey known{"Known", -570, std::nullopt, "Known Std",
                  "\"Index\"=dword:0000000a\r\n\"Dlt\"=\"Known Dlt\"\r\n"};
    known.path = old;
    writeRegistry(zoneList({known}, old));
    TMyTZI zone = filledRecord();
    ASSERT_TRUE(ReadRegistryTZI(makeHost().registry(), "Known", zone));
    EXPECT_EQ(zone.KeyName, "Known");
    EXPECT_EQ(zone.Index, 10);
    // Display keeps "before" because the key has no such value.
    EXPECT_EQ(zone.Display, "before");
    EXPECT_EQ(zone.Dlt, "Known Dlt");
    EXPECT_EQ(zone.Std, "Known Std");
    EXPECT_EQ(zone.PartialTZI.Bias, -570);
    // The month becomes 0 because the TZI replaces the whole PartialTZI, dates included.
    EXPECT_EQ(zone.PartialTZI.StdDate.month, 0);
}

} // namespace
