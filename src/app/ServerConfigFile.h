// The server's postgresql.conf beside the program: its path, and its lines kept byte for byte but the one
// rewritten.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace relogio::app {

/// The database server's configuration file beside the program: the program's folder (ending in its
/// delimiter) with every "control" + delimiter taken out, letter case ignored, followed by
/// PostgreSQL, data and postgresql.conf joined with the same delimiter.
QString serverConfigFilePath(const QString& programFolder, QChar delimiter);
/// The same for the program file at that path: a program directly in a root folder ("C:\\", "/") gives
/// that root once.
QString serverConfigFilePathOfProgram(const std::u16string& programFile, char16_t delimiter);

/// Whether a line of the configuration file is the one whose setting the alignment rewrites: its
/// lower-cased copy holds "timezone = " first at its first or second character.
bool isTimezoneLine(const QString& line);

/// The configuration file as lines, each kept as the bytes it was read as, so that writing it back
/// changes nothing but the one line replaced: its encoding comes from its byte-order mark (UTF-8,
/// UTF-16 LE or BE), else the system's code page (Windows-1252); CR, LF and CR LF end a line. Written
/// back, every line, the last included, ends with CR LF.
class ServerConfigText {
public:
    explicit ServerConfigText(const QByteArray& bytes);

    /// Replaces the first timezone line by `line`, keeping its line end; false, changing nothing, when
    /// the file has none.
    bool replaceTimezoneLine(const QString& line);
    /// The text of the first timezone line; null when there is none.
    QString timezoneLine() const;
    /// The line number (from 1) of the first timezone line; 0 when there is none.
    int timezoneLineNumber() const;
    /// The numbers (from 1) of the lines that bring in other files (include, include_if_exists,
    /// include_dir, letter case ignored as the server ignores it).
    std::vector<int> includeLineNumbers() const;
    /// The lines as the file's bytes, each ended by CR LF, with the byte-order mark it was read with.
    QByteArray bytes() const;

private:
    enum class Encoding { CodePage, Utf8, Utf16LE, Utf16BE };
    struct Line {
        QByteArray text;
        QByteArray end;
    };
    QString decode(const QByteArray& text) const;
    QByteArray encode(const QString& text) const;
    int firstTimezoneLine() const;

    Encoding encoding_ = Encoding::CodePage;
    QByteArray byteOrderMark_;
    std::vector<Line> lines_;
};

} // namespace relogio::app
