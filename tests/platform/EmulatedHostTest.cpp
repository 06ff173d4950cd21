// The emulated host's own parts: the registry file, the registry script interpreter, clock.ini and
// services.ini. What both backends share is in HostContractTest.cpp.
#include "EmulatedHost.h"
#include "ContractBackend.h"
#include "FileIo.h"
#include "LastError.h"
#include "PlatformError.h"
#include "RegistryScript.h"
#include "RegistryStore.h"
#include "RegistryTree.h"
#include "ServiceManager.h"
#include "Shell.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace relogio::platform::emulated {
namespace {

using relogio::testing::writeFile;

// Builds the bytes of a file in regedit's UTF-16 form: the little-endian byte order mark FF FE,
// then each code unit with its low byte first, and no terminating zero. For example, u"A" becomes
// FF FE 41 00. A character outside the BMP already sits in the u16string as two surrogate units
// and goes out as those two.
std::string utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        // The low byte goes first and the high byte second, so the file stays little-endian to
        // match the mark written above.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Base fixture: each test gets a new scratch folder with a space in its name. The emulated host's
// files go in its "host" subfolder, and TearDown removes the whole tree, host files included.
class EmulatedHostTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing::makeScratchFolder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path hostFolder() const { return folder_ / "host"; }
    // Builds a new emulated host over the host folder on every call. Tests call it a second time
    // to check what the first host wrote back to its files, as with the zone set through one host
    // and read through another.
    Host makeHost() { return makeEmulatedHost(hostFolder()); }
    // Creates the host folder first because makeScratchFolder makes only the scratch folder
    // itself. Tests use this to lay down clock.ini or services.ini before makeHost reads them.
    void writeHostFile(const char* name, const std::string& text) {
        std::filesystem::create_directories(hostFolder());
        writeFile(hostFolder() / name, text);
    }

    std::filesystem::path folder_;
};

// Reads the status until the service is no longer on its way, as the service routines do but without
// their 2 s pauses, and gives the last status read.
ServiceStatus settled(ServiceHandle& service) {
    // Polls every 10 ms for up to 10 s. A failed read adds a non-fatal failure and stops the loop,
    // so the status returned is whatever the last successful read left in it. When the deadline
    // passes, a still-pending state is returned as it is, and the caller's check on the state
    // reports the hang.
    ServiceStatus status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        if (!service.queryStatus(status)) {
            ADD_FAILURE() << "the status read failed";
            break;
        }
        // Only the two pending states keep the loop going. Running, Stopped or any other state
        // counts as settled.
        if (status.currentState != service_state::StartPending &&
            status.currentState != service_state::StopPending)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return status;
}

// The time elapsed since `start`, truncated to whole milliseconds. The tests compare it with
// bounds to show that a request returned without waiting, or that a command was not waited for
// past its timeout.
std::chrono::milliseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// --- command lines ---------------------------------------------------------------------------------

// A command line splits into words as the C runtime splits it: backslashes are literal except before a
// quotation mark, where each pair of them becomes one and an odd one left over makes the mark literal.
struct CommandLineCase {
    // `name` labels the case in gtest's output, `line` is the raw command line and `words` is the
    // argv that splitCommandLine must produce.
    const char* name;
    std::u16string_view line;
    std::vector<std::u16string> words;
    // Printing only the name keeps gtest from dumping the u16string contents when a case fails.
    friend void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SplitsIntoTheWordsTheProgramGets) {
    // Compares the whole word vector, so an extra empty word (from leading or trailing blanks, for
    // example) fails the case just as a wrong word does.
    EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().words);
}

// Each literal is C++ source, so every backslash pair in it stands for one backslash. Take
// ThreeBeforeAQuote: the line is a, three backslashes, a quote, b. Two of the backslashes become
// one, the third makes the quote literal, and the single word is a\"b. In TwoQuotesInsideQuotes, a
// doubled quote inside a quoted part gives one literal quote.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"BlanksSeparate", u"  reg\tadd  x ", {u"reg", u"add", u"x"}},
        CommandLineCase{"QuotesHoldBlanks", u"\"C:\\Program Files\\reg.bat\" /f",
                        {u"C:\\Program Files\\reg.bat", u"/f"}},
        CommandLineCase{"BackslashesAloneAreLiteral", u"C:\\dir\\\\file", {u"C:\\dir\\\\file"}},
        CommandLineCase{"OneBackslashMakesTheQuoteLiteral", u"a\\\"b", {u"a\"b"}},
        CommandLineCase{"TwoBackslashesBeforeAQuoteBecomeOne", u"\"C:\\dir\\\\\" next",
                        {u"C:\\dir\\", u"next"}},
        CommandLineCase{"ThreeBeforeAQuoteBecomeOneAndTheQuote", u"a\\\\\\\"b", {u"a\\\"b"}},
        CommandLineCase{"FourBeforeAQuoteBecomeTwo", u"\"a\\\\\\\\\" b", {u"a\\\\", u"b"}},
        CommandLineCase{"TwoQuotesInsideQuotesAreOne", u"\"a\"\"b\"", {u"a\"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- registry.reg ----------------------------------------------------------------------------------

TEST_F(EmulatedHostTest, RegistryFileInRegeditsUtf16FormReadsAndWritesBack) {
    // The export covers the syntax the parser must handle: the unnamed value (@), escaped quotes
    // inside a value name, a hex list continued by a trailing backslash on the next line, hex(2)
    // data, a value set and then deleted with =-, and a key created and then removed with [-...].
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\Software\\Zone]\r\n"
        u"@=\"unnamed\"\r\n"
        u"\"Quoted \\\"name\\\"\"=\"C:\\\\Program Files\\\\Brasília\"\r\n"
        u"\"TZI\"=hex:b4,00,00,00,00,00,00,00,c4,ff,ff,ff,00,00,0a,00,00,00,05,00,02,00,\\\r\n"
        u"  00,00,00,00,00,00\r\n"
        u"\"Expand\"=hex(2):25,00,54,00,00,00\r\n"
        u"\"Gone\"=dword:00000001\r\n"
        u"\"Gone\"=-\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\Software\\Zone\\Old]\r\n\r\n"
        u"[-HKEY_LOCAL_MACHINE\\Software\\Zone\\Old]\r\n";
    // The UTF-16 bytes are handed to the parser, which has to recognise the encoding from the byte
    // order mark.
    const RegistryTree tree = RegistryTree::parse(utf16File(text));
    const auto check = [](const RegistryTree& t) {
        // The lookup uses the short hive name and a different letter case from the file's, so find
        // must accept HKLM for HKEY_LOCAL_MACHINE and match names without regard to case.
        const auto* zone = t.find(u"HKLM\\software\\ZONE");
        ASSERT_NE(zone, nullptr);
        // No children are left because the [-...] line deleted the Old key that the line before it
        // had created.
        EXPECT_TRUE(zone->children.empty());
        ASSERT_NE(zone->value(u""), nullptr);
        ASSERT_NE(zone->value(u"Quoted \"name\""), nullptr);
        // String data is stored as UTF-16 with a terminating null. The path has 25 code units (í
        // is one), so the data holds (25 + 1) * 2 = 52 bytes. A parser that dropped the escaped
        // backslashes or the accent would give a different size.
        EXPECT_EQ(zone->value(u"Quoted \"name\"")->data.size(),
                  (std::u16string(u"C:\\Program Files\\Brasília").size() + 1) * 2);
        ASSERT_NE(zone->value(u"TZI"), nullptr);
        // The first line of the hex list holds 22 bytes and its continuation 6 more. 28 shows that
        // the backslash-continued line was joined and not read as a line of its own.
        EXPECT_EQ(zone->value(u"TZI")->data.size(), 28u);
        EXPECT_EQ(zone->value(u"TZI")->data[0], 0xb4);
        ASSERT_NE(zone->value(u"Expand"), nullptr);
        EXPECT_EQ(zone->value(u"Expand")->type, RegistryType::ExpandString);
        // The later "Gone"=- line removes the value that the dword line above it set, so the lines
        // apply in the order they are written.
        EXPECT_EQ(zone->value(u"Gone"), nullptr);
    };
    check(tree);
    const std::string written = tree.serialize();
    // The file read as UTF-16 must be written back with the same FF FE mark. The same checks then
    // run on the reparsed text, so nothing is lost in the round trip.
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE") << "written back in the encoding it was read in";
    check(RegistryTree::parse(written));
}

TEST_F(EmulatedHostTest, TimeZoneDataSurvivesARoundTrip) {
    // Uses the registry file the emulated host starts from. The whole time zone subtree has to
    // survive serialize and parse with the same number of zones and byte-identical TZI data.
    const RegistryTree data = RegistryTree::parse(readWholeFile(defaultRegistryFile()));
    const RegistryTree again = RegistryTree::parse(data.serialize());
    const std::u16string zones = u"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";
    ASSERT_NE(again.find(zones), nullptr);
    EXPECT_EQ(again.find(zones)->children.size(), data.find(zones)->children.size());
    const auto* brasilia = again.find(zones + u"\\E. South America Standard Time");
    ASSERT_NE(brasilia, nullptr);
    EXPECT_EQ(brasilia->value(u"TZI")->data,
              data.find(zones + u"\\E. South America Standard Time")->value(u"TZI")->data);
}

// The export has no quoted form for a line end: such strings go out as hex and come back the same.
TEST_F(EmulatedHostTest, StringsWithLineEndsReadBackFromTheFile) {
    // A bare header gives an empty tree that is then filled in code, so only serialize decides how
    // these strings are written.
    RegistryTree tree = RegistryTree::parse("Windows Registry Editor Version 5.00\r\n");
    auto* key = tree.create(u"HKLM\\Software\\Lines");
    ASSERT_NE(key, nullptr);
    // The strings cover a lone CR, a lone LF, CR LF, a string that is only a line end, and a
    // trailing CR. Each of these would break a quoted value line in the file.
    const std::u16string texts[] = {u"a\rb", u"a\nb", u"a\r\nb", u"\n", u"end\r"};
    for (const auto& text : texts) {
        // Builds REG_SZ data by hand: each character as a low byte and a zero byte (all of them
        // are ASCII here), then a two-byte null terminator.
        RegistryValue value{RegistryType::String, {}};
        for (char16_t c : text)
            value.data.insert(value.data.end(), {static_cast<std::uint8_t>(c), 0});
        value.data.insert(value.data.end(), {0, 0});
        // Names the values v0, v1 and so on from the current value count before the insert. This
        // works while there are fewer than ten of them.
        key->setValue(u"v" + std::u16string(1, static_cast<char16_t>(u'0' + key->values.size())), value);
    }
    const RegistryTree again = RegistryTree::parse(tree.serialize());
    const auto* read = again.find(u"HKLM\\Software\\Lines");
    ASSERT_NE(read, nullptr);
    // `values` is an ordered list of name and data pairs, so the index-by-index comparison below
    // also requires the order to survive the round trip.
    ASSERT_EQ(read->values.size(), key->values.size());
    for (std::size_t i = 0; i < key->values.size(); ++i) {
        EXPECT_EQ(read->values[i].first, key->values[i].first);
        EXPECT_EQ(read->values[i].second.type, RegistryType::String);
        EXPECT_EQ(read->values[i].second.data, key->values[i].second.data);
    }
    // Had a line end been written raw, the text after it could start a new line that parses as a
    // key or stray data. No children shows it did not.
    EXPECT_EQ(read->children.size(), 0u) << "no line of data was read as a key";

    // A line end is refused in key names: create returns null, since a key's name sits in a
    // bracket line that has no hex form to fall back on.
    EXPECT_EQ(tree.create(u"HKLM\\Software\\a\rb"), nullptr);
    EXPECT_EQ(tree.create(u"HKLM\\Software\\a\nb"), nullptr);
}

struct ValueLineCase {
    const char* name;
    // The value line is spliced in after "v"=, under the one key the test file declares.
    const char* line; // the value "v" of HKEY_CURRENT_USER\Software\Values
    // Kept as a raw 32-bit number, not the enum, so that types with no named constant, such as
    // 0xFFFF0000, can still be compared.
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    friend void PrintTo(const ValueLineCase& c, std::ostream* out) { *out << c.line; }
};

// Combines the scratch-folder fixture with gtest's parameter interface, so each case below runs as
// a test of its own.
class RegistryValueLine : public EmulatedHostTest, public ::testing::WithParamInterface<ValueLineCase> {};

// A value keeps its type and bytes when the file is written and read again.
TEST_P(RegistryValueLine, ReadsAndReadsBackTheSame) {
    const ValueLineCase& c = GetParam();
    // Wraps the case's value line in a minimal export: the version 5 header, one key and the value
    // named v.
    const std::string file = std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\Values]\r\n\"v\"=") +
                             c.line + "\r\n";
    const RegistryTree tree = RegistryTree::parse(file);
    const RegistryTree again = RegistryTree::parse(tree.serialize());
    // The same checks run on the first parse and on the parse of its serialized form, so both
    // reading and writing must keep the type and the bytes.
    for (const RegistryTree* t : {&tree, &again}) {
        const auto* key = t->find(u"HKCU\\Software\\Values");
        ASSERT_NE(key, nullptr);
        ASSERT_NE(key->value(u"v"), nullptr);
        EXPECT_EQ(static_cast<std::uint32_t>(key->value(u"v")->type), c.type);
        EXPECT_EQ(key->value(u"v")->data, c.data);
    }
}

// hex(b) is type 11 because the digits in parentheses are hexadecimal, and hex(a) is 10. A dword
// is written as a big-endian number but stored little-endian: ffffff4c becomes 4c ff ff ff. A type
// with eight hex digits and no data must also survive. Plain hex: is type 3.
INSTANTIATE_TEST_SUITE_P(
    Types, RegistryValueLine,
    ::testing::Values(ValueLineCase{"Qword", "hex(b):08,07,06,05,04,03,02,01", 11, {8, 7, 6, 5, 4, 3, 2, 1}},
                      ValueLineCase{"TypeAboveNine", "hex(a):01", 10, {1}},
                      ValueLineCase{"TypeOfEightDigits", "hex(FFFF0000):", 0xFFFF0000u, {}},
                      ValueLineCase{"MultiString", "hex(7):61,00,00,00,00,00", 7, {'a', 0, 0, 0, 0, 0}},
                      ValueLineCase{"Dword", "dword:ffffff4c", 4, {0x4c, 0xff, 0xff, 0xff}},
                      ValueLineCase{"Binary", "hex:00,ff", 3, {0, 0xff}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedHostTest, RegistryFileThatIsNotAnExportIsRefused) {
    // An export with the REGEDIT4 header is refused. Only the version 5 header is accepted.
    EXPECT_THROW(RegistryTree::parse("REGEDIT4\r\n"), PlatformError);
    // Each line is malformed in one way: data with no known prefix, a byte of three hex digits
    // (first or later in the list), a type number wider than 32 bits, or empty type parentheses.
    // Each has to raise PlatformError and must not be read as a different value.
    const char* const lines[] = {
        "\"v\"=what",
        "\"v\"=hex:100",           // a byte above 0xff
        "\"v\"=hex:0,1ff",         // the same in a later byte
        "\"v\"=hex(100000000):00", // a type past 32 bits
        "\"v\"=hex():00",          // a type without a number
    };
    for (const char* line : lines)
        EXPECT_THROW(
            RegistryTree::parse(std::string("Windows Registry Editor Version 5.00\r\n[HKLM\\X]\r\n") + line +
                                "\r\n"),
            PlatformError)
            << line;
}

TEST_F(EmulatedHostTest, ValuesOfAHiveItselfReadBack) {
    // A key line naming only a hive must be able to hold values of its own, as well as a child key
    // under it.
    const RegistryTree tree = RegistryTree::parse(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER]\r\n\"v\"=dword:00000001\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software]\r\n");
    const RegistryTree again = RegistryTree::parse(tree.serialize());
    // After serializing, the hive must still carry v and exactly its one child, Software. A writer
    // that skipped the hive's own section would lose v.
    const auto* hive = again.find(u"HKEY_CURRENT_USER");
    ASSERT_NE(hive, nullptr);
    EXPECT_NE(hive->value(u"v"), nullptr);
    EXPECT_EQ(hive->children.size(), 1u);
}

// Bytes that only look like UTF-8 (an encoded surrogate, a number past U+10FFFF, an overlong form) read
// as Latin-1 like any other stray byte, so that the name writes back as it was read.
TEST_F(EmulatedHostTest, NamesInBytesThatAreNotUtf8ReadBackTheSame) {
    // The three names are byte sequences that look like UTF-8 but are invalid, as the comment
    // above says.
    const RegistryTree tree =
        RegistryTree::parse("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n"
                            "\"\xED\xA0\x80\"=dword:00000001\r\n\"\xF5\xB5\xB5\xB5\"=dword:00000002\r\n"
                            "\"\xC0\xAF\"=dword:00000003\r\n");
    // Each stray byte maps to the Latin-1 character of the same value, U+0000 to U+00FF.
    // Serializing writes the original bytes back, and the second parse therefore sees the same
    // names.
    const std::u16string names[] = {u"\u00ED\u00A0\u0080", u"\u00F5\u00B5\u00B5\u00B5", u"\u00C0\u00AF"};
    const RegistryTree again = RegistryTree::parse(tree.serialize());
    for (const RegistryTree* t : {&tree, &again}) {
        const auto* key = t->find(u"HKCU\\Software");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->values.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(key->values[i].first, names[i]) << i;
    }
}

// --- the registry script interpreter ------------------------------------------------------------

struct ScriptCase {
    const char* name;
    const char* script;
    std::uint32_t exitCode;
    // A null value means the script must fail and leave the key with nothing but its "Old" value.
    const char16_t* value; // value of HKLM\Software\Script read back afterwards, or null
    RegistryType type;
    std::vector<std::uint8_t> data;
    friend void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }
};

class RegistryScriptTest : public EmulatedHostTest, public ::testing::WithParamInterface<ScriptCase> {};

// Each case writes a registry.reg holding HKLM\Software\Script with one value, Old, runs the
// case's .bat through the interpreter against a RegistryStore over that file, and then checks the
// exit code and the resulting value.
TEST_P(RegistryScriptTest, RunsLikeCmdWithRegExe) {
    const ScriptCase& c = GetParam();
    writeFile(folder_ / "registry.reg",
              "Windows Registry Editor Version "
              "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Script]\r\n\"Old\"=\"x\"\r\n");
    writeFile(folder_ / "script.bat", c.script);
    RegistryStore store(folder_ / "registry.reg");
    // The interpreter returns the exit code of the script's last command, unless an unknown
    // command ends it first.
    EXPECT_EQ(runRegistryScript(folder_ / "script.bat", store), c.exitCode);
    const auto* key = store.snapshot()->find(u"HKLM\\Software\\Script");
    // For a failing case, the one remaining value shows that no part of the script changed the
    // key.
    if (!c.value) {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->values.size(), 1u) << "nothing changed";
        return;
    }
    ASSERT_NE(key, nullptr);
    const auto* value = key->value(c.value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
}

// Commands and switches match without case (REG ADD /V versus reg add /v). A QWORD given in hex is
// stored little-endian. REG_BINARY data is a run of hex digit pairs. A missing /t means REG_SZ,
// and a missing /v means the unnamed value. A failed delete followed by a successful add exits 0.
// An unknown command such as echo ends the script, and the add after it never runs.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryScriptTest,
    ::testing::Values(
        ScriptCase{"DwordInHex",
                   "REG ADD \"HKLM\\Software\\Script\" /V N /T REG_DWORD /D 0x10 /F\r\n",
                   0,
                   u"N",
                   RegistryType::Dword,
                   {0x10, 0, 0, 0}},
        ScriptCase{"QwordKeepsItsType",
                   "reg add \"HKLM\\Software\\Script\" /v Q /t REG_QWORD /d 0x0102030405060708 /f\r\n",
                   0,
                   u"Q",
                   RegistryType::Qword,
                   {8, 7, 6, 5, 4, 3, 2, 1}},
        ScriptCase{"BinaryAndLongRoot",
                   "reg add HKEY_LOCAL_MACHINE\\Software\\Script /v B /t REG_BINARY /d 0aff /f\n",
                   0,
                   u"B",
                   RegistryType::Binary,
                   {0x0a, 0xff}},
        ScriptCase{"StringIsTheDefaultType",
                   "cd \\\r\nreg add \"HKLM\\Software\\Script\" /v S /d \"a b\" /f\r\n",
                   0,
                   u"S",
                   RegistryType::String,
                   {'a', 0, ' ', 0, 'b', 0, 0, 0}},
        ScriptCase{"UnnamedValueWithoutV",
                   "reg add \"HKLM\\Software\\Script\" /t REG_SZ /d \"0\" /f\r\n",
                   0,
                   u"",
                   RegistryType::String,
                   {'0', 0, 0, 0}},
        ScriptCase{"ExitCodeIsTheLastCommands",
                   "reg delete \"HKLM\\Software\\Missing\" /f\r\nreg add \"HKLM\\Software\\Script\" /v Z /d "
                   "z /f\r\n",
                   0,
                   u"Z",
                   RegistryType::String,
                   {'z', 0, 0, 0}},
        ScriptCase{"MissingKeyFails", "reg delete \"HKLM\\Software\\Missing\" /f\r\n", 1, nullptr, {}, {}},
        ScriptCase{
            "UnknownRootFails", "reg add \"HKXX\\Software\\Script\" /v N /d 1 /f\r\n", 1, nullptr, {}, {}},
        ScriptCase{"BadDwordFails",
                   "reg add \"HKLM\\Software\\Script\" /v N /t REG_DWORD /d ten /f\r\n",
                   1,
                   nullptr,
                   {},
                   {}},
        // A lone CR stays inside its line (cmd ends lines at LF): in a name it would split a line of
        // registry.reg, so such names are refused; in string data it is kept and reads back.
        ScriptCase{"LineEndInKeyNameFails",
                   "reg add \"HKLM\\Software\\Script\\a\rb\" /v N /d 1 /f\r\n",
                   1,
                   nullptr,
                   {},
                   {}},
        ScriptCase{"LineEndInValueNameFails",
                   "reg add \"HKLM\\Software\\Script\" /v \"a\rb\" /d 1 /f\r\n",
                   1,
                   nullptr,
                   {},
                   {}},
        ScriptCase{"LineEndInDataIsKept",
                   "reg add \"HKLM\\Software\\Script\" /v M /d \"a\rb\" /f\r\n",
                   0,
                   u"M",
                   RegistryType::String,
                   {'a', 0, '\r', 0, 'b', 0, 0, 0}},
        ScriptCase{"UnknownCommandStopsTheScript",
                   "echo hello\r\nreg add \"HKLM\\Software\\Script\" /v N /d 1 /f\r\n",
                   UnknownCommandExitCode,
                   nullptr,
                   {},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedHostTest, RegistryScriptDeletesValuesAndKeys) {
    // Key A has two values and a subkey B, so the script can delete one value and the subkey while
    // Keep and A itself remain.
    writeFile(folder_ / "registry.reg",
              "Windows Registry Editor Version "
              "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"Keep\"=\"1\"\r\n\"Drop\"=\"2\"\r\n"
              "\r\n[HKEY_LOCAL_MACHINE\\Software\\A\\B]\r\n\"X\"=\"3\"\r\n");
    // The second delete names the subkey in lower case ("b"), so it only succeeds if key names
    // match without regard to case.
    writeFile(folder_ / "script.bat",
              "reg delete HKLM\\Software\\A /v Drop /f\r\nreg delete HKLM\\Software\\A\\b /f\r\n");
    RegistryStore store(folder_ / "registry.reg");
    EXPECT_EQ(runRegistryScript(folder_ / "script.bat", store), 0u);
    const auto tree = store.snapshot();
    ASSERT_NE(tree->find(u"HKLM\\Software\\A"), nullptr);
    EXPECT_NE(tree->find(u"HKLM\\Software\\A")->value(u"Keep"), nullptr);
    EXPECT_EQ(tree->find(u"HKLM\\Software\\A")->value(u"Drop"), nullptr);
    EXPECT_EQ(tree->find(u"HKLM\\Software\\A\\B"), nullptr);
}

// --- clock.ini --------------------------------------------------------------------------------------

TEST_F(EmulatedHostTest, NewHostIsInBrasiliaWithItsRegistryFromTheData) {
    // With no clock.ini present, the host starts from the default registry data: bias 180 and both
    // zone names set to E. South America Standard Time.
    Host host = makeHost();
    const auto zone = host.clock().dynamicTimeZoneInformation();
    EXPECT_EQ(zone.bias, 180);
    EXPECT_EQ(fieldText(zone.standardName), u"E. South America Standard Time");
    EXPECT_EQ(fieldText(zone.timeZoneKeyName), u"E. South America Standard Time");
    const auto utc = host.clock().systemTime();
    const auto local = host.clock().localTime();
    // The hour difference is taken modulo 24 so that a change of day does not matter. For example,
    // UTC 01:00 and local 22:00 give (1 + 24 - 22) % 24 = 3.
    EXPECT_EQ((utc.hour + 24 - local.hour) % 24, 3) << "standard time, three hours behind UTC";
    // Building the host also writes registry.reg into the host folder.
    EXPECT_TRUE(std::filesystem::exists(hostFolder() / "registry.reg"));
}

TEST_F(EmulatedHostTest, ClockAndZoneComeFromClockIniAndGoBackToIt) {
    // A bias of -330 puts local time 5 h 30 ahead of UTC. The offset of -86,400,000 ms sets the
    // emulated clock back 24 hours, and MajorVersion 10 allows the zone change later in the test.
    writeHostFile("clock.ini", "[TimeZone]\nBias=-330\nStandardName=India Standard Time\n"
                               "[Clock]\nOffsetMilliseconds=-86400000\n[System]\nMajorVersion=10\n");
    Host host = makeHost();
    EXPECT_EQ(host.clock().timeZoneInformation().bias, -330);
    const auto local = host.clock().localTime();
    const auto utc = host.clock().systemTime();
    // The difference is taken in minutes modulo 1440 to cross midnight. For example, UTC 20:00 and
    // local 01:30 give (90 - 1200 + 1440) % 1440 = 330.
    EXPECT_EQ((local.hour * 60 + local.minute - (utc.hour * 60 + utc.minute) + 1440) % 1440, 330);

    TimeZoneInformation zone;
    zone.bias = 300;
    setFieldText(zone.standardName, u"SA Pacific Standard Time");
    // The zone may only change once SeTimeZonePrivilege is enabled on the process token, so the
    // privilege is looked up and enabled before the set.
    ASSERT_EQ(host.privileges().openProcessToken(0) != nullptr, true);
    Luid id;
    ASSERT_TRUE(host.privileges().lookupPrivilegeValue(u"SeTimeZonePrivilege", id));
    host.privileges().openProcessToken(0)->adjustPrivilege(id, PrivilegeEnabled);
    ASSERT_TRUE(host.clock().setTimeZoneInformation(zone));

    // A second host over the same folder must read the new bias and name, which shows that
    // setTimeZoneInformation wrote them back to clock.ini.
    Host again = makeHost();
    EXPECT_EQ(again.clock().timeZoneInformation().bias, 300);
    EXPECT_EQ(fieldText(again.clock().timeZoneInformation().standardName), u"SA Pacific Standard Time");
}

/// Enables one of the privileges the host's token holds.
void enable(Host& host, const char16_t* privilege) {
    // The ASSERT ends only this helper on failure, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    Luid id;
    ASSERT_TRUE(host.privileges().lookupPrivilegeValue(privilege, id));
    host.privileges().openProcessToken(TokenAdjustPrivileges)->adjustPrivilege(id, PrivilegeEnabled);
}

// Windows 6 (Vista) brought SetDynamicTimeZoneInformation and the privilege of its own for the zone;
// before it, the system-time privilege is the one that lets a program change the zone.
struct VersionCase {
    const char* name;
    std::uint32_t majorVersion;
    bool dynamicZoneCall;
    // The version decides which privilege lets the zone change and which one does not.
    const char16_t* zonePrivilege;  ///< the privilege that lets the zone change
    const char16_t* otherPrivilege; ///< the clock privilege that does not
    friend void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }
};

class WindowsVersionTest : public EmulatedHostTest, public ::testing::WithParamInterface<VersionCase> {};

// Enabling only the wrong privilege must fail with PrivilegeNotHeld, and enabling the right one
// then lets the same call succeed. The dynamic call exists only from version 6 on. Below that it
// fails with CallNotImplemented, and the bias stored stays at 300.
TEST_P(WindowsVersionTest, DecidesTheZoneCallsAndTheirPrivilege) {
    const VersionCase& c = GetParam();
    writeHostFile("clock.ini", "[System]\nMajorVersion=" + std::to_string(c.majorVersion) + "\n");
    Host host = makeHost();
    EXPECT_EQ(host.clock().windowsMajorVersion(), c.majorVersion);
    TimeZoneInformation zone;
    zone.bias = 300;
    ASSERT_NO_FATAL_FAILURE(enable(host, c.otherPrivilege));
    EXPECT_FALSE(host.clock().setTimeZoneInformation(zone));
    EXPECT_EQ(host.errors().lastError(), error::PrivilegeNotHeld);
    ASSERT_NO_FATAL_FAILURE(enable(host, c.zonePrivilege));
    EXPECT_TRUE(host.clock().setTimeZoneInformation(zone));

    DynamicTimeZoneInformation dynamic;
    dynamic.bias = 240;
    EXPECT_EQ(host.clock().setDynamicTimeZoneInformation(dynamic), c.dynamicZoneCall);
    EXPECT_EQ(host.errors().lastError(), c.dynamicZoneCall ? error::Success : error::CallNotImplemented);
    // A new host reads clock.ini back, so the bias shows which of the two set calls reached the
    // file.
    EXPECT_EQ(makeHost().clock().timeZoneInformation().bias, c.dynamicZoneCall ? 240 : 300);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, WindowsVersionTest,
    ::testing::Values(VersionCase{"Windows5", 5, false, u"SeSystemtimePrivilege", u"SeTimeZonePrivilege"},
                      VersionCase{"Windows6", 6, true, u"SeTimeZonePrivilege", u"SeSystemtimePrivilege"}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock takes a month's last day and refuses the day after it, as SetSystemTime does: every month of
// a common year (December's is the year's last day), February of a leap year, and the century rules.
struct MonthEndCase {
    const char* name;
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t lastDay;
    friend void PrintTo(const MonthEndCase& c, std::ostream* out) { *out << c.name; }
};

class MonthEndTest : public EmulatedHostTest, public ::testing::WithParamInterface<MonthEndCase> {};

// Sets noon on the month's last day and reads the date back. The next day must then be refused
// with InvalidParameter and leave the clock unchanged.
TEST_P(MonthEndTest, TheLastDayIsSetAndTheDayAfterRefused) {
    const MonthEndCase& c = GetParam();
    Host host = makeHost();
    ASSERT_NO_FATAL_FAILURE(enable(host, u"SeSystemtimePrivilege"));
    // Noon on the case's last day. The third field stays 0, and the day goes in the fourth.
    const SystemTime last{c.year, c.month, 0, c.lastDay, 12, 0, 0, 0};
    ASSERT_TRUE(host.clock().setSystemTime(last)) << "error " << host.errors().lastError();
    const SystemTime now = host.clock().systemTime();
    EXPECT_EQ(now.year, c.year);
    EXPECT_EQ(now.month, c.month);
    EXPECT_EQ(now.day, c.lastDay);

    SystemTime after = last;
    // Moves one day past the end of the month, for example 2027-02-29 or 2100-02-29, neither of
    // which exists.
    ++after.day;
    EXPECT_FALSE(host.clock().setSystemTime(after));
    EXPECT_EQ(host.errors().lastError(), error::InvalidParameter);
    EXPECT_EQ(host.clock().systemTime().day, c.lastDay) << "a refused date leaves the clock where it was";
}

// 2028 is a leap year. 2000 is a leap year because it divides by 400, and 2100 is not because it
// divides by 100 and not by 400.
INSTANTIATE_TEST_SUITE_P(
    Dates, MonthEndTest,
    ::testing::Values(MonthEndCase{"January", 2027, 1, 31}, MonthEndCase{"February", 2027, 2, 28},
                      MonthEndCase{"March", 2027, 3, 31}, MonthEndCase{"April", 2027, 4, 30},
                      MonthEndCase{"May", 2027, 5, 31}, MonthEndCase{"June", 2027, 6, 30},
                      MonthEndCase{"July", 2027, 7, 31}, MonthEndCase{"August", 2027, 8, 31},
                      MonthEndCase{"September", 2027, 9, 30}, MonthEndCase{"October", 2027, 10, 31},
                      MonthEndCase{"November", 2027, 11, 30}, MonthEndCase{"December", 2027, 12, 31},
                      MonthEndCase{"FebruaryOfALeapYear", 2028, 2, 29},
                      MonthEndCase{"FebruaryOfACenturyDivisibleBy400", 2000, 2, 29},
                      MonthEndCase{"FebruaryOfAnotherCentury", 2100, 2, 28}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedHostTest, PrivilegesHeldComeFromClockIni) {
    // Held lists only SeShutdownPrivilege, so the token does not hold the system-time privilege.
    writeHostFile("clock.ini", "[Privileges]\nHeld=SeShutdownPrivilege\n");
    Host host = makeHost();
    Luid id;
    // The lookup must succeed even for a privilege the token does not hold, and with a lower-case
    // name.
    ASSERT_TRUE(host.privileges().lookupPrivilegeValue(u"sesystemtimeprivilege", id))
        << "names match without case";
    // The call itself returns true. The refusal shows only in the last error, 1300, for a
    // privilege that is missing from Held.
    EXPECT_TRUE(host.privileges().openProcessToken(0)->adjustPrivilege(id, PrivilegeEnabled));
    EXPECT_EQ(host.errors().lastError(), 1300u);
}

// --- services.ini -------------------------------------------------------------------------------

struct StateCase {
    const char* name;
    const char* command;
    std::uint32_t state;
    std::uint32_t checkPoint;
    friend void PrintTo(const StateCase& c, std::ostream* out) { *out << c.command; }
};

class ServiceStateTest : public EmulatedHostTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ServiceStateTest, StateCommandTellsStateAndCheckPoint) {
    // The section is named "svc" but opened as "SVC", so service names match without regard to
    // case.
    writeHostFile("services.ini", std::string("[svc]\nstate=") + GetParam().command + "\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    ASSERT_NE(manager, nullptr);
    auto service = manager->openService(u"SVC", service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    ServiceStatus status;
    ASSERT_TRUE(service->queryStatus(status));
    EXPECT_EQ(status.currentState, GetParam().state);
    EXPECT_EQ(status.checkPoint, GetParam().checkPoint);
}

// The first word gives the state by name or number, and an optional second word gives the check
// point. Output that is neither falls back on the exit code: 0 means running (4), any other code
// means stopped (1). Only the first printed line counts, so STOPPED wins over the RUNNING line
// after it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ServiceStateTest,
    ::testing::Values(StateCase{"NameAndCheckPoint", "echo START_PENDING 7", 2, 7},
                      StateCase{"Number", "echo 3", 3, 0},
                      StateCase{"ExitCodeZeroIsRunning", "echo pg_ctl: server is running", 4, 0},
                      StateCase{"OtherExitCodeIsStopped", "echo pg_ctl: no server running; exit 3", 1, 0},
                      StateCase{"NothingPrintedExitZeroIsRunning", "true", 4, 0},
                      StateCase{"NothingPrintedOtherExitIsStopped", "exit 3", 1, 0},
                      // Only the first line counts.
                      StateCase{"FirstLineOnly", "printf 'STOPPED\\nRUNNING 4\\n'", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// What a state command prints is kept up to its first line, and that at most OutputLimit bytes long:
// `yes RUNNING` as a state command must not grow the program.
TEST_F(EmulatedHostTest, OnlyTheFirstLineOfACommandsOutputIsKept) {
    // head -c bounds each pipeline so that it ends. The output captured is cut at the first line,
    // so the 20 MB of STOPPED lines that follow are dropped.
    std::string output;
    EXPECT_TRUE(runShell("echo RUNNING; yes STOPPED | head -c 20000000", &output).exitedWith(0));
    EXPECT_EQ(output, "RUNNING\n");
    output.clear();
    // With the newlines removed there is no first line to end at, so the capture stops at
    // OutputLimit bytes.
    EXPECT_TRUE(runShell("yes RUNNING | tr -d '\\n' | head -c 20000000", &output).exitedWith(0));
    EXPECT_EQ(output.size(), OutputLimit);
}

// A state command that cannot be run, that a signal ends or that runs past its time tells nothing: the
// status read fails instead of calling the service stopped.
struct FailingStateCase {
    const char* name;
    const char* command;
    friend void PrintTo(const FailingStateCase& c, std::ostream* out) { *out << c.command; }
};

class FailingStateTest : public EmulatedHostTest, public ::testing::WithParamInterface<FailingStateCase> {};

TEST_P(FailingStateTest, StatusReadFails) {
    // A timeout of 0.3 s gets the never-ending command killed. stop=true is present so that the
    // stop would run if it were allowed through.
    writeHostFile("services.ini",
                  std::string("[svc]\ntimeout=0.3\nstop=true\nstate=") + GetParam().command + "\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto service = manager->openService(u"svc", service_access::Stop | service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    const auto started = std::chrono::steady_clock::now();
    ServiceStatus status;
    EXPECT_FALSE(service->queryStatus(status));
    // Every failing state command has to give the same code, 1067, so the caller cannot mistake
    // the failure for a state.
    EXPECT_EQ(host.errors().lastError(), 1067u);
    // With no state known, the stop is refused and its status must not claim the service has
    // stopped.
    EXPECT_FALSE(service->control(ServiceControlStop, status)) << "no stop without a state";
    EXPECT_NE(status.currentState, service_state::Stopped);
    // NeverEnds sleeps for 30 s, so finishing in under 5 s shows that it was killed at its
    // timeout.
    EXPECT_LT(since(started), std::chrono::seconds(5)) << "the state command is not waited for past its time";
}

// Killed ends the shell with a signal, and NeverEnds runs past its timeout even though it printed
// a valid state first.
INSTANTIATE_TEST_SUITE_P(Commands, FailingStateTest,
                         ::testing::Values(FailingStateCase{"Typo", "relogio-no-such-command status"},
                                           // Not a state's name or number, nor pg_ctl's report.
                                           FailingStateCase{"UnknownWordExitZero", "echo UP"},
                                           FailingStateCase{"UnknownWordOtherExit", "echo down; exit 3"},
                                           FailingStateCase{"StateNotFirst", "echo service RUNNING"},
                                           FailingStateCase{"NotExecutable", "exit 126"},
                                           FailingStateCase{"Killed", "kill -KILL $$"},
                                           FailingStateCase{"NeverEnds", "echo STOPPED; sleep 30"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request starts its command and returns; the service reports the pending state, with a check point
// that rises at every read, until the command has ended.
TEST_F(EmulatedHostTest, ServicePassesThroughPendingStates) {
    const auto state = folder_ / "state";
    // Start and stop each sleep 0.4 s before writing the state file. The state command reads that
    // file and reports STOPPED while the file does not exist yet.
    writeHostFile("services.ini", "[svc]\nstart=sleep 0.4; echo RUNNING > '" + state.string() +
                                      "'\nstop=sleep 0.4; echo STOPPED > '" + state.string() +
                                      "'\nstate=cat '" + state.string() + "' 2>/dev/null || echo STOPPED\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto service = manager->openService(u"svc", service_access::Start | service_access::Stop |
                                                    service_access::QueryStatus);
    ASSERT_NE(service, nullptr);

    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(service->start());
    // start returns well before the 0.4 s command ends, so requests do not wait for their
    // commands.
    EXPECT_LT(since(started), std::chrono::milliseconds(300)) << "the request does not wait for the command";
    ServiceStatus first, second;
    ASSERT_TRUE(service->queryStatus(first));
    ASSERT_TRUE(service->queryStatus(second));
    EXPECT_EQ(first.currentState, service_state::StartPending);
    EXPECT_EQ(second.currentState, service_state::StartPending);
    // Each read while the command runs raises the check point, so pollers can see progress.
    EXPECT_LT(first.checkPoint, second.checkPoint);
    // A second start and a stop during the start are both refused, 1056 and 1061, and the refused
    // stop still reports StartPending in its status.
    EXPECT_FALSE(service->start()) << "a start while starting";
    EXPECT_EQ(host.errors().lastError(), 1056u);
    ServiceStatus refused;
    EXPECT_FALSE(service->control(ServiceControlStop, refused)) << "a stop while starting";
    EXPECT_EQ(host.errors().lastError(), 1061u);
    EXPECT_EQ(refused.currentState, service_state::StartPending);
    EXPECT_EQ(settled(*service).currentState, service_state::Running);
    // Running is reached only after the start command's 0.4 s sleep.
    EXPECT_GE(since(started), std::chrono::milliseconds(400));

    ServiceStatus stopping;
    started = std::chrono::steady_clock::now();
    // The stop request, too, returns at once and reports StopPending in the status it fills in.
    ASSERT_TRUE(service->control(ServiceControlStop, stopping));
    EXPECT_LT(since(started), std::chrono::milliseconds(300));
    EXPECT_EQ(stopping.currentState, service_state::StopPending);
    ASSERT_TRUE(service->queryStatus(stopping));
    EXPECT_EQ(stopping.currentState, service_state::StopPending);
    EXPECT_EQ(settled(*service).currentState, service_state::Stopped);
}

// A stop asked while the state command tells the service is on its way is refused as the service manager
// refuses it, and its command does not run.
struct StopRefusalCase {
    const char* name;
    const char* state;
    std::uint32_t error;
    std::uint32_t reported;
    friend void PrintTo(const StopRefusalCase& c, std::ostream* out) { *out << c.state; }
};

class StopRefusalTest : public EmulatedHostTest, public ::testing::WithParamInterface<StopRefusalCase> {};

TEST_P(StopRefusalTest, TheStopCommandDoesNotRun) {
    const auto ran = folder_ / "stop ran";
    // The stop command would create the marker file. The state command prints the case's state, so
    // the refusal depends only on what that state says.
    writeHostFile("services.ini", std::string("[svc]\nstop=touch '") + ran.string() + "'\nstate=echo " +
                                      GetParam().state + "\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto service = manager->openService(u"svc", service_access::Stop | service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    ServiceStatus status;
    EXPECT_FALSE(service->control(ServiceControlStop, status));
    EXPECT_EQ(host.errors().lastError(), GetParam().error);
    EXPECT_EQ(status.currentState, GetParam().reported) << "a refused stop still tells the state";
    // Gives a stop command that was started by mistake time to create the marker before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(ran));
}

INSTANTIATE_TEST_SUITE_P(
    States, StopRefusalTest,
    ::testing::Values(StopRefusalCase{"Starting", "START_PENDING 2", 1061, service_state::StartPending},
                      StopRefusalCase{"Stopping", "STOP_PENDING 2", 1061, service_state::StopPending},
                      StopRefusalCase{"Stopped", "STOPPED", 1062, service_state::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedRequestCase {
    const char* name;
    bool start;
    const char* command;
    // `settlesIn` is the state the service falls back to, and `exitCode` the service-specific exit
    // code expected.
    std::uint32_t settlesIn;
    std::uint32_t exitCode;
    friend void PrintTo(const FailedRequestCase& c, std::ostream* out) { *out << c.name; }
};

class FailedRequestTest : public EmulatedHostTest, public ::testing::WithParamInterface<FailedRequestCase> {};

// A command that fails, or that is killed when its time is up, leaves the service where it was, with the
// command's exit code as the service's own; the read after that asks the state command again.
TEST_P(FailedRequestTest, LeavesTheServiceWhereItWas) {
    const FailedRequestCase& c = GetParam();
    const auto pidFile = folder_ / "pid";
    std::string command = c.command;
    // Replaces PID with the quoted pid file path. The command writes its shell's pid and then
    // execs sleep under the same pid, so the kill can be checked on that pid.
    if (const auto at = command.find("PID"); at != std::string::npos)
        command.replace(at, 3, "'" + pidFile.string() + "'");
    // The state command always reports the state from before the request (STOPPED for a start,
    // RUNNING for a stop), so a failed request must leave the service there. The timeout is 0.5 s,
    // well under the 30 s sleep.
    writeHostFile("services.ini", std::string("[svc]\ntimeout=0.5\n") + (c.start ? "start=" : "stop=") +
                                      command + "\nstate=echo " + (c.start ? "STOPPED" : "RUNNING") + "\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto service = manager->openService(u"svc", service_access::Start | service_access::Stop |
                                                    service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    ServiceStatus status;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.start ? service->start() : service->control(ServiceControlStop, status));
    status = settled(*service);
    EXPECT_EQ(status.currentState, c.settlesIn);
    // A failed request gives win32ExitCode 1066, with the command's own exit code (3 or 4) as the
    // service-specific code, or 0xFFFFFFFF for a command that was killed.
    EXPECT_EQ(status.win32ExitCode, 1066u);
    EXPECT_EQ(status.serviceSpecificExitCode, c.exitCode);
    EXPECT_LT(since(started), std::chrono::seconds(5));
    if (std::filesystem::exists(pidFile)) {
        // kill with signal 0 only checks whether the pid exists, and the check must fail once the
        // timed-out command is gone.
        const pid_t pid = std::stoi(readWholeFile(pidFile));
        EXPECT_NE(::kill(pid, 0), 0) << "the command past its time was killed";
    }
    // The next read runs the state command again and clears the failed request's exit code back to
    // 0.
    ASSERT_TRUE(service->queryStatus(status));
    EXPECT_EQ(status.win32ExitCode, 0u) << "the state command tells again";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailedRequestTest,
    ::testing::Values(FailedRequestCase{"FailedStart", true, "sleep 0.2; exit 3", service_state::Stopped, 3},
                      FailedRequestCase{"FailedStop", false, "sleep 0.2; exit 4", service_state::Running, 4},
                      FailedRequestCase{"StartPastItsTime", true, "echo $$ > PID; exec sleep 30",
                                        service_state::Stopped, 0xFFFFFFFFu},
                      FailedRequestCase{"StopPastItsTime", false, "echo $$ > PID; exec sleep 30",
                                        service_state::Running, 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.name); });

// What the commands print on stderr goes to the host's service log, never to the program's stderr.
TEST_F(EmulatedHostTest, ServiceCommandsWriteTheirErrorsToTheHostsLog) {
    writeHostFile("services.ini", "[svc]\nstart=echo start-complaint >&2\n"
                                  "state=echo state-complaint >&2; echo STOPPED\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto service = manager->openService(u"svc", service_access::Start | service_access::QueryStatus);
    ASSERT_NE(service, nullptr);
    ::testing::internal::CaptureStderr();
    // stderr is captured around the start and the settle, so complaints from both the start and
    // the state command would show up here. Capture ends before any assertion, so the capture is
    // always closed.
    const bool started = service->start();
    settled(*service);
    const std::string programsStderr = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(programsStderr, "");
    const std::string log = readWholeFile(hostFolder() / "services.log");
    EXPECT_NE(log.find("start-complaint"), std::string::npos) << log;
    EXPECT_NE(log.find("state-complaint"), std::string::npos) << log;
    // After running a command, the log also records the service name, the request and the
    // command's exit code.
    EXPECT_NE(log.find("svc start ended with exit code 0"), std::string::npos) << log;
}

TEST_F(EmulatedHostTest, ServiceRequestsRefusedAsWindowsRefusesThem) {
    // "up" always reports running and "down" always reports stopped, so a start of one and a stop
    // of the other are both refused at once.
    writeHostFile("services.ini",
                  "[up]\nstate=echo RUNNING\nstart=true\n\n[down]\nstate=echo STOPPED\nstop=true\n");
    Host host = makeHost();
    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    ASSERT_NE(manager, nullptr);

    EXPECT_EQ(manager->openService(u"missing", service_access::QueryStatus), nullptr);
    // A missing service gives a null handle with 1060, a start of a running service 1056, and a
    // stop of a stopped service 1062.
    EXPECT_EQ(host.errors().lastError(), 1060u);

    auto up = manager->openService(u"up", service_access::Start | service_access::QueryStatus);
    EXPECT_FALSE(up->start());
    EXPECT_EQ(host.errors().lastError(), 1056u);

    auto down = manager->openService(u"down", service_access::Stop | service_access::QueryStatus);
    ServiceStatus status;
    EXPECT_FALSE(down->control(ServiceControlStop, status));
    EXPECT_EQ(host.errors().lastError(), 1062u);
    EXPECT_EQ(status.currentState, service_state::Stopped) << "the refusal reports the state";

    // Only the local machine (an empty name) is served. Any other computer name gives null and
    // 1722.
    EXPECT_EQ(host.services().openManager(u"elsewhere", service_access::ManagerConnect), nullptr);
    EXPECT_EQ(host.errors().lastError(), 1722u);
}

struct ClockAheadCase {
    const char* name;
    /// The emulated clock's day before it is set ahead, at noon; none: the real clock's.
    std::optional<std::chrono::sys_days> machineDay;
    friend void PrintTo(const ClockAheadCase& c, std::ostream* out) { *out << c.name; }
};

class ClockAheadTest : public EmulatedHostTest, public ::testing::WithParamInterface<ClockAheadCase> {};

TEST_P(ClockAheadTest, ServiceCommandsAreToldHowFarTheMachineClockIs) {
    using namespace std::chrono;
    long long start = 0;
    if (const auto day = GetParam().machineDay) {
        // The offset is the gap between noon of the chosen day and now, in milliseconds. It stays
        // 0 when the real clock is used.
        start = duration_cast<milliseconds>(*day + hours(12) - system_clock::now()).count();
        writeHostFile("clock.ini", "[Clock]\nOffsetMilliseconds=" + std::to_string(start) + "\n");
    }
    const auto seen = folder_ / "offset";
    // The start command writes the RELOGIO_CLOCK_OFFSET_MS it was given into a file, so the test
    // can read the offset the command saw.
    writeHostFile("services.ini",
                  "[db]\nstate=echo STOPPED\nstart=printf %s \"$RELOGIO_CLOCK_OFFSET_MS\" > '" +
                      seen.string() + "'\n");
    Host host = makeHost();
    SystemTime later = host.clock().systemTime();
    later.year += 1;
    // 29 February has no day in the next year; the 28th is a year ahead as well.
    if (later.month == 2 && later.day == 29)
        later.day = 28;
    ASSERT_NO_FATAL_FAILURE(enable(host, u"SeSystemtimePrivilege"));
    // Setting the clock one year ahead changes the offset that service commands get.
    ASSERT_TRUE(host.clock().setSystemTime(later)) << later.year << '-' << later.month << '-' << later.day;

    auto manager = host.services().openManager(u"", service_access::ManagerConnect);
    auto db = manager->openService(u"db", service_access::Start | service_access::QueryStatus);
    ASSERT_TRUE(db->start());
    settled(*db);
    // Subtracting the starting offset leaves only the year's step. From 2028-02-29 to 2029-02-28
    // that is 365 days, and across a 29 February it is 366, both inside the 364 to 367 day bounds.
    const long long ahead = std::stoll(readWholeFile(seen)) - start;
    EXPECT_GT(ahead, 364LL * 86'400'000) << "about a year ahead";
    EXPECT_LT(ahead, 367LL * 86'400'000);
}

INSTANTIATE_TEST_SUITE_P(Days, ClockAheadTest,
                         ::testing::Values(ClockAheadCase{"FromTheRealDay", std::nullopt},
                                           ClockAheadCase{"FromALeapDay",
                                                          std::chrono::sys_days{std::chrono::year{2028} /
                                                                                std::chrono::February / 29}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- files -------------------------------------------------------------------------------------------

// A failed call's errno as the error the nearest Win32 call gives, for the files and the processes alike;
// only a call on a file tells a missing file from a missing path.
struct ErrnoCase {
    const char* name;
    int number;
    bool folderExists;
    std::uint32_t code;
    friend void PrintTo(const ErrnoCase& c, std::ostream* out) { *out << c.name; }
};

class WindowsErrorTest : public EmulatedHostTest, public ::testing::WithParamInterface<ErrnoCase> {};

TEST_P(WindowsErrorTest, IsTheCodeWindowsGives) {
    const ErrnoCase& c = GetParam();
    // The file lies either in the existing scratch folder or in a folder that does not exist. Only
    // ENOENT depends on which of the two it is.
    const auto file = (c.folderExists ? folder_ : folder_ / "missing") / "postgresql.conf";
    EXPECT_EQ(windowsError(c.number, file), c.code);
    // Without a path nothing tells the two ENOENT cases apart, so ENOENT maps to FileNotFound, and
    // every other errno maps to the same code as with a path.
    EXPECT_EQ(windowsError(c.number), c.number == ENOENT ? error::FileNotFound : c.code);
}

// Any errno not listed, such as EINVAL, falls back to InvalidParameter.
INSTANTIATE_TEST_SUITE_P(Numbers, WindowsErrorTest,
                         ::testing::Values(ErrnoCase{"MissingFile", ENOENT, true, error::FileNotFound},
                                           ErrnoCase{"MissingFolder", ENOENT, false, error::PathNotFound},
                                           ErrnoCase{"FileInThePath", ENOTDIR, true, error::PathNotFound},
                                           ErrnoCase{"NoPermission", EACCES, true, error::AccessDenied},
                                           ErrnoCase{"AFolder", EISDIR, true, error::AccessDenied},
                                           ErrnoCase{"ReadOnlyVolume", EROFS, true, error::WriteProtect},
                                           ErrnoCase{"QuotaSpent", EDQUOT, true, error::DiskFull},
                                           ErrnoCase{"NotAProgram", ENOEXEC, true, error::BadExeFormat},
                                           ErrnoCase{"NameTooLong", ENAMETOOLONG, true,
                                                     error::FilenameExceedsRange},
                                           ErrnoCase{"AnyOther", EINVAL, true, error::InvalidParameter}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedHostTest, ReplacedFileKeepsItsOwnerAndMode) {
    // A server's configuration belongs to the server's account; left to root with mode 0600 it
    // would keep the server from starting.
    const passwd* postgres = ::getpwnam("postgres");
    // The test needs the postgres account and root, so that the file can belong to another
    // account. Either one missing fails the test.
    ASSERT_NE(postgres, nullptr) << "needs the postgres user of postgresql-15 (scripts/test installs it)";
    ASSERT_EQ(::geteuid(), 0u) << "needs root to give the file away (scripts/test runs as root)";
    const auto file = folder_ / "postgresql.conf";
    writeFile(file, "timezone = 'Etc/UTC'\n");
    // chown comes first and chmod second, which sets the file's owner and then gives it mode 0640.
    ASSERT_EQ(::chown(file.c_str(), postgres->pw_uid, postgres->pw_gid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    Host host = makeHost();
    // replaceFile writes new content in place of the file, and owner, group and mode must come
    // through it unchanged.
    ASSERT_TRUE(host.files().replaceFile(file.u16string(), "timezone = '03:00'\n"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, postgres->pw_uid);
    EXPECT_EQ(info.st_gid, postgres->pw_gid);
    // The 07777 mask keeps the permission bits together with the setuid, setgid and sticky bits,
    // and drops the file type.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const auto copy = folder_ / "postgresql.conf.relogio.bak";
    // copyFile must give the copy the original's owner and mode as well.
    ASSERT_TRUE(host.files().copyFile(file.u16string(), copy.u16string()));
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, postgres->pw_uid) << "the copy carries the original's owner and mode";
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(EmulatedHostTest, ReplacingAFileInAReadOnlyFolderLeavesItAsItWas) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const auto folder = folder_ / "locked";
    std::filesystem::create_directories(folder);
    writeFile(folder / "postgresql.conf", "old\n");
    // Root may write anywhere: drop to an account that may not, in a child of our own.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    // The host is built before the fork, so the child uses the same host over the same folder.
    Host host = makeHost();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid comes before setuid because once root is given up the group can no longer be
        // changed. Exit code 2 marks a failed drop.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(2);
        // The child exits 0 only if the replace failed and set the last error to 5. The parent
        // then checks that the file still holds "old\n".
        const bool replaced = host.files().replaceFile((folder / "postgresql.conf").u16string(), "new\n");
        ::_exit(!replaced && host.errors().lastError() == 5 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the replace fails with access denied";
    EXPECT_EQ(readWholeFile(folder / "postgresql.conf"), "old\n");
}

} // namespace
} // namespace relogio::platform::emulated
