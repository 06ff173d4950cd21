// The interpreter of registry scripts: cd, reg add and reg delete applied to registry.reg.
#include "RegistryScript.h"

#include "FileIo.h"
#include "PlatformError.h"
#include "RegistryStore.h"
#include "Shell.h"
#include "Text.h"

#include <cstdlib>
#include <optional>

namespace relogio::platform::emulated {
namespace {

// The exit code of any reg command that fails.
constexpr std::uint32_t RegFailed = 1;

bool is(std::u16string_view word, std::u16string_view name) {
    return equalsIgnoringCase(word, name);
}

// Lowest byte first: 0x12345678 with 4 bytes gives 78 56 34 12.
std::vector<std::uint8_t> littleEndian(std::uint64_t number, int bytes) {
    std::vector<std::uint8_t> data;
    for (int i = 0; i < bytes; ++i)
        data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    return data;
}

// Each UTF-16 unit becomes two bytes, low byte first. No terminator is added, and surrogate pairs
// stay as their two units.
std::vector<std::uint8_t> utf16Bytes(std::u16string_view text) {
    std::vector<std::uint8_t> data;
    for (char16_t c : text) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return data;
}

// Reads decimal, or hex after "0x". It rejects errors, trailing characters, values above limit,
// and a leading '-', which strtoull would otherwise wrap. "0x" alone is not longer than 2, so it
// is read as decimal and fails at the 'x'.
std::optional<std::uint64_t> parseNumber(std::u16string_view text, std::uint64_t limit) {
    const std::string digits = toUtf8(text);
    if (digits.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const unsigned long long value = std::strtoull(digits.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value > limit || digits[0] == '-')
        return std::nullopt;
    return value;
}

// The data of `reg add /t TYPE /d DATA`, as reg.exe stores it.
std::optional<RegistryValue> valueOf(std::u16string_view type, std::u16string_view data, char16_t separator) {
    RegistryValue value;
    if (is(type, u"REG_SZ") || is(type, u"REG_EXPAND_SZ")) {
        value.type = is(type, u"REG_SZ") ? RegistryType::String : RegistryType::ExpandString;
        value.data = utf16Bytes(data);
        // The string ends with one UTF-16 null, which is two zero bytes.
        value.data.insert(value.data.end(), {0, 0});
    } else if (is(type, u"REG_DWORD")) {
        // An empty /d reads as 0.
        const auto number = parseNumber(data.empty() ? u"0" : data, 0xFFFFFFFFu);
        if (!number)
            return std::nullopt;
        value.type = RegistryType::Dword;
        value.data = littleEndian(*number, 4);
    } else if (is(type, u"REG_QWORD")) {
        const auto number = parseNumber(data.empty() ? u"0" : data, ~std::uint64_t{0});
        if (!number)
            return std::nullopt;
        value.type = RegistryType::Qword;
        value.data = littleEndian(*number, 8);
    } else if (is(type, u"REG_BINARY") || is(type, u"REG_NONE")) {
        // Binary data is pairs of hex digits: "0A1b" gives the bytes 0x0A and 0x1B, while an odd
        // length is rejected.
        if (data.size() % 2)
            return std::nullopt;
        value.type = is(type, u"REG_BINARY") ? RegistryType::Binary : RegistryType::None;
        for (std::size_t i = 0; i < data.size(); i += 2) {
            const auto byte = parseNumber(u"0x" + std::u16string(data.substr(i, 2)), 0xFF);
            if (!byte)
                return std::nullopt;
            value.data.push_back(static_cast<std::uint8_t>(*byte));
        }
    } else if (is(type, u"REG_MULTI_SZ")) {
        value.type = RegistryType::MultiString;
        std::u16string text;
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Without /s, the two characters "\0" separate strings, so "a\0b" gives a, NUL, b;
            // with "/s #", "a#b" gives the same. The four zero bytes end the last string and then
            // the list.
            if (separator == u'\0' && data[i] == u'\\' && i + 1 < data.size() && data[i + 1] == u'0') {
                text.push_back(u'\0');
                ++i;
            } else {
                text.push_back(data[i] == separator ? u'\0' : data[i]);
            }
        }
        value.data = utf16Bytes(text);
        value.data.insert(value.data.end(), {0, 0, 0, 0});
    } else {
        return std::nullopt;
    }
    return value;
}

std::uint32_t regAdd(const std::vector<std::u16string>& args, RegistryStore& registry) {
    // args[0] is "reg", args[1] is "add" and args[2] is the key. A key that splits into fewer than
    // two parts is refused.
    if (args.size() < 3 || splitKeyPath(args[2]).size() < 2)
        return RegFailed;
    std::optional<std::u16string> name;
    std::u16string type = u"REG_SZ";
    std::u16string data;
    bool hasData = false, hasType = false;
    char16_t separator = u'\0';
    for (std::size_t i = 3; i < args.size(); ++i) {
        const auto& option = args[i];
        // An option that needs an argument but comes last falls through to the final branch and
        // fails the whole command. /s takes exactly one character.
        const bool hasArgument = i + 1 < args.size();
        if (is(option, u"/v") && hasArgument) {
            name = args[++i];
        } else if (is(option, u"/ve")) {
            name = u"";
        } else if (is(option, u"/t") && hasArgument) {
            type = args[++i];
            hasType = true;
        } else if (is(option, u"/d") && hasArgument) {
            data = args[++i];
            hasData = true;
        } else if (is(option, u"/s") && hasArgument && args[i + 1].size() == 1) {
            separator = args[++i][0];
        } else if (is(option, u"/f") || is(option, u"/reg:32") || is(option, u"/reg:64")) {
            // Overwriting without asking is the only thing a hidden script can do anyway.
        } else {
            return RegFailed;
        }
    }
    // A line end inside a name would split its line of registry.reg and spoil every later read.
    if (!fitsOnOneLine(args[2]) || (name && !fitsOnOneLine(*name)))
        return RegFailed;
    // The value is built before the registry is touched, so a bad type or bad data fails with
    // nothing changed.
    std::optional<RegistryValue> value;
    // Without /v, data or a type still goes to the key's unnamed value, as reg.exe does.
    if (name || hasData || hasType) {
        value = valueOf(type, data, separator);
        if (!value)
            return RegFailed;
    }
    bool created = false;
    // A key that tree.create cannot make leaves created false, which becomes RegFailed.
    registry.modify([&](RegistryTree& tree) {
        auto* key = tree.create(args[2]);
        if (!key)
            return;
        created = true;
        if (value)
            key->setValue(name.value_or(u""), std::move(*value));
    });
    return created ? 0 : RegFailed;
}

std::uint32_t regDelete(const std::vector<std::u16string>& args, RegistryStore& registry) {
    if (args.size() < 3 || splitKeyPath(args[2]).size() < 2)
        return RegFailed;
    std::optional<std::u16string> name;
    bool allValues = false;
    // A later /v or /ve replaces an earlier one. /va takes precedence over a name because it is
    // checked first below.
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (is(args[i], u"/v") && i + 1 < args.size())
            name = args[++i];
        else if (is(args[i], u"/ve"))
            name = u"";
        else if (is(args[i], u"/va"))
            allValues = true;
        else if (!is(args[i], u"/f") && !is(args[i], u"/reg:32") && !is(args[i], u"/reg:64"))
            return RegFailed;
    }
    std::uint32_t result = 0;
    registry.modify([&](RegistryTree& tree) {
        auto* key = tree.find(args[2]);
        // /va clears the values but keeps the key. /v or /ve removes one value and fails if it is
        // absent. With no option, the key itself is removed.
        if (!key) {
            result = RegFailed;
        } else if (allValues) {
            key->values.clear();
        } else if (name) {
            if (!key->removeValue(*name))
                result = RegFailed;
        } else {
            tree.remove(args[2]);
        }
    });
    return result;
}

} // namespace

std::uint32_t runRegistryScript(const std::filesystem::path& script, RegistryStore& registry) {
    // Batch files are in the system's code page; UTF-8 with a Latin-1 fallback reads both.
    const std::u16string text = fromUtf8(readWholeFile(script));
    // As with a batch file's errorlevel, the script's result is the exit code of its last command,
    // not the first failure.
    std::uint32_t exitCode = 0;
    std::size_t start = 0;
    // Using <= lets a final line without '\n' run. Text ending in '\n' yields one empty line at
    // the end, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        // Removes the '\r' of CRLF line ends before splitting.
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        const auto words = splitCommandLine(line);
        if (words.empty())
            continue;
        const std::u16string& command = words[0];
        // Accepts "cd", and forms such as "cd\dir" or "cd..", and ignores them.
        if (is(command, u"cd") || (command.size() > 2 && is(command.substr(0, 2), u"cd") &&
                                   (command[2] == u'\\' || command[2] == u'.'))) {
            exitCode = 0; // the emulated host has no current folder for the registry to care about
        } else if (is(command, u"reg") && words.size() >= 2 && is(words[1], u"add")) {
            exitCode = regAdd(words, registry);
        } else if (is(command, u"reg") && words.size() >= 2 && is(words[1], u"delete")) {
            exitCode = regDelete(words, registry);
        } else {
            // An unknown command stops the script at once, so later lines never run. Changes made
            // by earlier lines stay.
            return UnknownCommandExitCode;
        }
    }
    return exitCode;
}

} // namespace relogio::platform::emulated
