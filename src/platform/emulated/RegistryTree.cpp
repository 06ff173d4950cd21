// The registry export format (.reg, UTF-16LE or UTF-8) parsed into a tree and written back.
#include "RegistryTree.h"

#include "PlatformError.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace relogio::platform::emulated {
namespace {

// Parses the registry export text into a tree of keys and values and writes it back in the same
// layout. Bytes are decoded from UTF-16LE (recognised by its byte-order mark) or from UTF-8, then
// split into lines. apply walks those lines: a bracketed line selects or creates a key, or with a
// leading minus removes it, and each following name=data line sets or deletes a value on that key.
// splitKeyPath spells every root in full, so short and long hive names reach the same node, and
// all name lookups ignore letter case. serialize writes the subtrees back in the encoding the tree
// was read in.
constexpr std::u16string_view Header = u"Windows Registry Editor Version 5.00";

// With the bytes FF FE at the start, each following pair becomes one code unit, low byte first, so
// FF FE 41 00 gives the single unit 0x0041; an odd trailing byte is dropped. utf16 tells the
// caller which branch was taken. Otherwise a UTF-8 byte-order mark is stripped if present and the
// rest is decoded as UTF-8.
std::u16string decode(std::string_view bytes, bool& utf16) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        utf16 = true;
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text;
    }
    utf16 = false;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return fromUtf8(bytes);
}

// A CR, an LF or a CRLF pair each end one line, and an empty line between two breaks is kept as an
// empty view. A final line end adds no empty line, so "a\r\nb\n" gives "a" and "b". The views
// point into text, which must outlive them.
std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

// Compares the folded forms, the same order create keeps children in so that lower_bound can find
// where a new key goes.
bool lessIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return foldCase(a) < foldCase(b);
}

[[noreturn]] void malformed(std::u16string_view line) {
    throw PlatformError(u"Malformed line in the registry file: " + std::u16string(line));
}

// Reads a quoted name or string starting at pos (on the opening quote); pos ends after the closing one.
std::u16string readQuoted(std::u16string_view line, std::size_t& pos) {
    std::u16string out;
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] == u'\\' && pos + 1 < line.size()) {
            out.push_back(line[++pos]);
        } else if (line[pos] == u'"') {
            ++pos;
            return out;
        } else {
            out.push_back(line[pos]);
        }
    }
    malformed(line);
}

// Answers -1 for a character that is not a hex digit; every caller treats that as a malformed
// line.
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Bytes are separated by commas, spaces or tabs, and empty fields between separators are skipped,
// so "0a, b,,ff" gives 0A 0B FF. A field may have more than two digits only while its value stays
// within 0xFF: 001 reads as 01, but 100 throws.
std::vector<std::uint8_t> readHexBytes(std::u16string_view data, std::u16string_view line) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char16_t c : data) {
        if (c == u',' || c == u' ' || c == u'\t') {
            if (high >= 0)
                bytes.push_back(static_cast<std::uint8_t>(high));
            high = -1;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0)
            malformed(line);
        high = high < 0 ? d : high * 16 + d;
        if (high > 0xFF)
            malformed(line);
    }
    if (high >= 0)
        bytes.push_back(static_cast<std::uint8_t>(high));
    return bytes;
}

// Builds string data as UTF-16LE code units followed by a two-byte NUL terminator, so "ab" becomes
// 61 00 62 00 00 00. serializeNode checks for that terminator.
std::vector<std::uint8_t> stringBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Gives two lowercase hex digits of the low byte, so 10 gives "0a".
std::u16string hex2(unsigned v) {
    static const char16_t digits[] = u"0123456789abcdef";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

// Does the inverse of readQuoted: puts a backslash before each backslash and each quote.
std::u16string escape(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"')
            out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

// Hex data laid out as regedit lays it: lines of at most 80 columns ending in a backslash.
std::u16string hexLines(std::u16string prefix, const std::vector<std::uint8_t>& data) {
    std::u16string out = prefix;
    std::size_t column = prefix.size();
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += hex2(data[i]);
        column += 2;
        if (i + 1 < data.size()) {
            out += u',';
            ++column;
            // The column counts from the start of the line, the prefix included. Once a comma
            // brings it to 77 or more, the line ends with a backslash and the next line starts
            // with two spaces, so column restarts at 2. No comma or break follows the last byte.
            if (column >= 77) {
                out += u"\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// Writes the key's header line, then its values in stored order, then a blank line, then each
// child recursively with a backslash and the child's name added to the path. Parents therefore
// always come before their children. An empty value name is written as @, the default value.
void serializeNode(const RegistryTree::Node& node, const std::u16string& path, std::u16string& out) {
    out += u"[" + path + u"]\r\n";
    for (const auto& [name, value] : node.values) {
        std::u16string line = name.empty() ? u"@=" : u"\"" + escape(name) + u"\"=";
        if (value.type == RegistryType::String && value.data.size() % 2 == 0 && value.data.size() >= 2 &&
            value.data[value.data.size() - 1] == 0 && value.data[value.data.size() - 2] == 0) {
            std::u16string text;
            // The loop stops before the two terminator bytes, since i + 2 < size leaves them out.
            for (std::size_t i = 0; i + 2 < value.data.size(); i += 2)
                text.push_back(static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8)));
            // A string holding a NUL or a line end has no quoted form that reads back as one line:
            // it is written as hex below, as regedit writes it.
            if (text.find_first_of(std::u16string_view(u"\0\r\n", 3)) == std::u16string::npos) {
                out += line + u"\"" + escape(text) + u"\"\r\n";
                continue;
            }
        }
        // A DWORD is stored low byte first, so it is printed from the last byte to the first: data
        // 78 56 34 12 gives dword:12345678. Data of any length other than four falls through to
        // the hex form.
        if (value.type == RegistryType::Dword && value.data.size() == 4) {
            out += line + u"dword:" + hex2(value.data[3]) + hex2(value.data[2]) + hex2(value.data[1]) +
                   hex2(value.data[0]) + u"\r\n";
            continue;
        }
        if (value.type == RegistryType::Binary) {
            line += u"hex:";
        } else {
            // The type's number is hexadecimal, as the reader takes it: REG_QWORD is hex(b).
            std::u16string number;
            // The loop runs at least once, so type 0 gives hex(0). 0x20 gives "0" first, then "2"
            // is put in front of it, giving hex(20).
            for (auto type = static_cast<std::uint32_t>(value.type); number.empty() || type; type >>= 4)
                number.insert(number.begin(), u"0123456789abcdef"[type & 0xF]);
            line += u"hex(" + number + u"):";
        }
        out += hexLines(line, value.data) + u"\r\n";
    }
    // A blank line ends this key's values before its children follow.
    out += u"\r\n";
    for (const auto& child : node.children)
        serializeNode(*child, path + u"\\" + child->name, out);
}

} // namespace

bool fitsOnOneLine(std::u16string_view name) {
    return name.find_first_of(u"\r\n") == std::u16string_view::npos;
}

std::vector<std::u16string> splitKeyPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(u'\\', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty())
        return parts;
    static const std::pair<std::u16string_view, std::u16string_view> roots[] = {
        {u"HKLM", u"HKEY_LOCAL_MACHINE"}, {u"HKCU", u"HKEY_CURRENT_USER"},   {u"HKCR", u"HKEY_CLASSES_ROOT"},
        {u"HKU", u"HKEY_USERS"},          {u"HKCC", u"HKEY_CURRENT_CONFIG"},
    };
    for (const auto& [shortName, longName] : roots) {
        if (equalsIgnoringCase(parts[0], shortName) || equalsIgnoringCase(parts[0], longName)) {
            parts[0] = longName;
            return parts;
        }
    }
    return {};
}

const RegistryValue* RegistryTree::Node::value(std::u16string_view valueName) const {
    for (const auto& [name, value] : values)
        if (equalsIgnoringCase(name, valueName))
            return &value;
    return nullptr;
}

// A value whose name matches, ignoring case, gets the new data but keeps its place and its stored
// spelling. A new name is appended, so values stay in the order they were first set.
void RegistryTree::Node::setValue(const std::u16string& valueName, RegistryValue value) {
    for (auto& [name, existing] : values) {
        if (equalsIgnoringCase(name, valueName)) {
            existing = std::move(value);
            return;
        }
    }
    values.emplace_back(valueName, std::move(value));
}

// Removes only the first match; setValue never adds a second value with the same name.
bool RegistryTree::Node::removeValue(std::u16string_view valueName) {
    const auto it = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
        return equalsIgnoringCase(entry.first, valueName);
    });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

RegistryTree::RegistryTree() = default;

// Records the decoded encoding so that serialize writes the same one back. apply throws
// PlatformError if the header line is missing.
RegistryTree RegistryTree::parse(std::string_view bytes) {
    RegistryTree tree;
    bool utf16 = false;
    const std::u16string text = decode(bytes, utf16);
    tree.utf16_ = utf16;
    tree.apply(text);
    return tree;
}

// This tree's encoding is left as it was, so UTF-8 bytes merged into a tree read from UTF-16 are
// still written out as UTF-16.
void RegistryTree::merge(std::string_view bytes) {
    bool utf16 = false;
    apply(decode(bytes, utf16));
}

// The first line, trimmed, must equal the header exactly. Every later line is trimmed, and value
// lines act on the key selected by the most recent key line.
void RegistryTree::apply(std::u16string_view text) {
    const auto rawLines = splitLines(text);
    if (rawLines.empty() || trim(rawLines[0]) != Header)
        throw PlatformError(u"Not a registry file: the first line must be \"" + std::u16string(Header) +
                            u"\"");
    Node* current = nullptr;
    for (std::size_t i = 1; i < rawLines.size(); ++i) {
        std::u16string line(trim(rawLines[i]));
        // A value's data may go on over several lines, each but the last ending in a backslash.
        while (!line.empty() && line.back() == u'\\' && line.find(u"=hex") != std::u16string::npos &&
               i + 1 < rawLines.size()) {
            line.pop_back();
            line += trim(rawLines[++i]);
        }
        // Blank lines and lines starting with a semicolon are skipped.
        if (line.empty() || line[0] == u';')
            continue;
        if (line[0] == u'[') {
            if (line.back() != u']')
                malformed(line);
            // The text between the brackets. With a leading minus, that key and everything below
            // it are removed; a missing key is ignored. create returns nothing for an unknown root
            // or for a name holding a line end, and both make the line malformed.
            std::u16string_view path = std::u16string_view(line).substr(1, line.size() - 2);
            if (!path.empty() && path[0] == u'-') {
                remove(path.substr(1));
                current = nullptr;
            } else {
                current = create(path);
                if (!current)
                    malformed(line);
            }
            continue;
        }
        if (!current)
            continue; // values of a deleted key, as regedit skips them
        std::size_t pos = 0;
        std::u16string name;
        // @ names the default value, which is kept under the empty name.
        if (line[0] == u'@') {
            pos = 1;
        } else if (line[0] == u'"') {
            name = readQuoted(line, pos);
        } else {
            malformed(line);
        }
        if (pos >= line.size() || line[pos] != u'=')
            malformed(line);
        const std::u16string_view data = trim(std::u16string_view(line).substr(pos + 1));
        RegistryValue value;
        // name=- deletes the value, and nothing happens if there is no such value.
        if (data == u"-") {
            current->removeValue(name);
            continue;
        }
        if (!data.empty() && data[0] == u'"') {
            std::size_t at = 0;
            value.type = RegistryType::String;
            value.data = stringBytes(readQuoted(data, at));
        } else if (data.substr(0, 6) == u"dword:") {
            const auto digits = data.substr(6);
            std::uint32_t number = 0;
            if (digits.empty() || digits.size() > 8)
                malformed(line);
            for (char16_t c : digits) {
                const int d = hexDigit(c);
                if (d < 0)
                    malformed(line);
                number = number * 16 + static_cast<std::uint32_t>(d);
            }
            value.type = RegistryType::Dword;
            value.data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                          static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
        } else if (data.substr(0, 4) == u"hex:") {
            value.type = RegistryType::Binary;
            value.data = readHexBytes(data.substr(4), line);
        } else if (data.substr(0, 4) == u"hex(") {
            const std::size_t close = data.find(u"):");
            if (close == std::u16string_view::npos)
                malformed(line);
            std::uint32_t type = 0;
            if (close == 4 || close > 12)
                malformed(line); // no number, or more than a 32-bit one
            for (char16_t c : data.substr(4, close - 4)) {
                const int d = hexDigit(c);
                if (d < 0)
                    malformed(line);
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
            value.type = static_cast<RegistryType>(type);
            value.data = readHexBytes(data.substr(close + 2), line);
        } else {
            malformed(line);
        }
        current->setValue(name, std::move(value));
    }
}

// Starts with the header and a blank line, then writes the hives in the order the root holds them.
std::string RegistryTree::serialize() const {
    std::u16string text(Header);
    text += u"\r\n\r\n";
    for (const auto& hive : root_.children) {
        // A hive is only written as a key of its own when it holds values (HKEY_CURRENT_USER may).
        if (!hive->values.empty()) {
            serializeNode(*hive, hive->name, text);
            continue;
        }
        for (const auto& child : hive->children)
            serializeNode(*child, hive->name + u"\\" + child->name, text);
    }
    // A tree read from UTF-8, or built from nothing, is written as UTF-8 without a byte-order mark
    // even if the file it came from had one. Otherwise the text is written as UTF-16LE with the
    // mark FF FE.
    if (!utf16_)
        return toUtf8(text);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Walks from the root node, whose children are the hives, through each path part, comparing names
// while ignoring case. An unknown root or any missing part gives nullptr.
const RegistryTree::Node* RegistryTree::find(std::u16string_view path) const {
    const auto parts = splitKeyPath(path);
    if (parts.empty())
        return nullptr;
    const Node* node = &root_;
    for (const auto& part : parts) {
        const auto it = std::find_if(node->children.begin(), node->children.end(), [&](const auto& child) {
            return equalsIgnoringCase(child->name, part);
        });
        if (it == node->children.end())
            return nullptr;
        node = it->get();
    }
    return node;
}

// Runs the const search and casts its result back to non-const, since this overload is only
// reached on a non-const tree.
RegistryTree::Node* RegistryTree::find(std::u16string_view path) {
    return const_cast<Node*>(std::as_const(*this).find(path));
}

// The whole path is rejected before anything is created if any part holds a line end, so a failed
// call leaves the tree unchanged. Parts that already exist keep their stored spelling: creating
// hklm\SOFTWARE where Software exists reuses that node.
RegistryTree::Node* RegistryTree::create(std::u16string_view path) {
    const auto parts = splitKeyPath(path);
    if (parts.empty() || !std::all_of(parts.begin(), parts.end(), fitsOnOneLine))
        return nullptr;
    Node* node = &root_;
    for (const auto& part : parts) {
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const auto& child) { return equalsIgnoringCase(child->name, part); });
        if (it == node->children.end()) {
            auto child = std::make_unique<Node>();
            child->name = part;
            // lower_bound needs the children already sorted by folded name, an order this
            // insertion keeps.
            const auto at = std::lower_bound(
                node->children.begin(), node->children.end(), part,
                [](const auto& c, const std::u16string& n) { return lessIgnoringCase(c->name, n); });
            it = node->children.insert(at, std::move(child));
        }
        node = it->get();
    }
    return node;
}

// Rebuilds the parent's path from the normalised parts and looks it up, then erases the matching
// child; its unique_ptr frees the whole subtree. A path with fewer than two parts, an unknown root
// or a missing key returns false and changes nothing.
bool RegistryTree::remove(std::u16string_view path) {
    auto parts = splitKeyPath(path);
    if (parts.size() < 2)
        return false; // a hive itself cannot be deleted
    const std::u16string last = parts.back();
    parts.pop_back();
    std::u16string parentPath;
    for (const auto& part : parts)
        parentPath += (parentPath.empty() ? u"" : u"\\") + part;
    Node* parent = find(parentPath);
    if (!parent)
        return false;
    const auto it = std::find_if(parent->children.begin(), parent->children.end(),
                                 [&](const auto& child) { return equalsIgnoringCase(child->name, last); });
    if (it == parent->children.end())
        return false;
    parent->children.erase(it);
    return true;
}

} // namespace relogio::platform::emulated
