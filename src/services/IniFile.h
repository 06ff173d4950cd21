// config.ini as the Windows profile reader reads it.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace relogio::services {

/// A Windows INI file read the way the Windows profile reader reads it: section and key names without
/// regard to case, values trimmed and unquoted, the first of repeated keys winning.
class IniFile {
public:
    /// Reads the file; raises Error when it cannot be read.
    explicit IniFile(const QString& path);

    /// The value of a key, or nothing when the section or the key is absent (a present empty value is "").
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// The value of a key, or the default when it is absent.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    /// A whole number in decimal or in hexadecimal ("0x" or "$"), or the default when absent or not a number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    std::vector<Entry> entries_;
};

} // namespace relogio::services
