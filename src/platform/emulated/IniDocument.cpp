// Reading and writing the emulated host's INI files (clock.ini, services.ini and the like).
#include "IniDocument.h"

#include "FileIo.h"

#include <algorithm>
#include <cctype>

namespace relogio::platform::emulated {
namespace {

// Characters are cast to unsigned char because isspace is undefined for negative values, which
// UTF-8 bytes above 127 would give as plain char.
std::string trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool sameName(const std::string& a, const std::string& b) {
    // Sizes are compared first so that std::equal never reads past b. The comparison then goes
    // byte by byte through tolower.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

// An absent file gives an empty document. A file that exists but cannot be read throws
// PlatformError through readWholeFile.
IniDocument IniDocument::load(const std::filesystem::path& file) {
    IniDocument ini;
    if (!std::filesystem::exists(file))
        return ini;
    const std::string text = readWholeFile(file);
    std::size_t start = 0;
    Section* current = nullptr;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // trim also removes a trailing '\r', so CRLF files read the same as LF files.
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        // A comment is recognised only at the start of a line. A ';' after a value stays part of
        // that value.
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // A repeated section header merges into the first section of that name. current is set
        // right after any push_back, so the earlier pointer invalidated by the vector's growth is
        // never used.
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = trim(line.substr(1, line.size() - 2));
            auto it = std::find_if(ini.sections_.begin(), ini.sections_.end(),
                                   [&](const Section& s) { return sameName(s.name, name); });
            if (it == ini.sections_.end()) {
                ini.sections_.push_back({name, {}});
                current = &ini.sections_.back();
            } else {
                current = &*it;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        // Keys before any section, and lines without '=', are skipped. The split is at the first
        // '=', so "a=b=c" gives key "a" and value "b=c".
        if (!current || equals == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        // The first occurrence of a key wins, as GetPrivateProfileString reads it.
        if (std::none_of(current->entries.begin(), current->entries.end(),
                         [&](const auto& e) { return sameName(e.first, key); }))
            current->entries.emplace_back(key, value);
    }
    return ini;
}

void IniDocument::save(const std::filesystem::path& file) const {
    std::string text;
    // Sections and keys are written in stored order with their stored case, and each section is
    // followed by a blank line. Comments and original layout from the file read are not kept.
    for (const auto& section : sections_) {
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.entries)
            text += key + "=" + value + "\n";
        text += "\n";
    }
    replaceFile(file, text);
}

const IniDocument::Section* IniDocument::find(const std::string& section) const {
    const auto it = std::find_if(sections_.begin(), sections_.end(),
                                 [&](const Section& s) { return sameName(s.name, section); });
    return it == sections_.end() ? nullptr : &*it;
}

bool IniDocument::hasSection(const std::string& section) const {
    return find(section) != nullptr;
}

std::optional<std::string> IniDocument::value(const std::string& section, const std::string& key) const {
    if (const Section* s = find(section))
        for (const auto& [k, v] : s->entries)
            if (sameName(k, key))
                return v;
    return std::nullopt;
}

// The fallback applies only when the section or key is absent; a key present with an empty value
// returns "".
std::string IniDocument::value(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

void IniDocument::setValue(const std::string& section, const std::string& key, const std::string& value) {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return sameName(s.name, section); });
    if (it == sections_.end()) {
        sections_.push_back({section, {}});
        it = std::prev(sections_.end());
    }
    // An existing key keeps the spelling it was first stored with and only its value changes. A
    // new section or key is appended at the end.
    for (auto& [k, v] : it->entries) {
        if (sameName(k, key)) {
            v = value;
            return;
        }
    }
    it->entries.emplace_back(key, value);
}

} // namespace relogio::platform::emulated
