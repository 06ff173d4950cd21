// A Windows-style INI file for the emulated host's own files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace relogio::platform::emulated {

/// A Windows-style INI file (sections, key=value, ';' comments), names matched without regard to
/// case. Texts are UTF-8.
class IniDocument {
public:
    IniDocument() = default;
    /// Reads the file; an absent file reads as empty.
    static IniDocument load(const std::filesystem::path& file);
    /// Writes the file whole.
    void save(const std::filesystem::path& file) const;

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string value(const std::string& section, const std::string& key, const std::string& fallback) const;
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    bool hasSection(const std::string& section) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Section* find(const std::string& section) const;
    std::vector<Section> sections_;
};

} // namespace relogio::platform::emulated
