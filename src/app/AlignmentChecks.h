// What the alignment checks before it stops anything: whether the server could read and start on its file,
// which line decides its zone, room on the disk.
#pragma once

#include "FusoHorario.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace relogio::app {

/// Why the server could not read the configuration file as it is on disk, as a sentence for the user;
/// empty when it can. PostgreSQL reads the file as bytes ended by LF: a byte-order mark is a syntax
/// error on its first line, UTF-16 is unreadable, and a CR alone does not end a line (the lines behind it
/// are part of a comment until the program's rewrite, which ends each line with CR LF, would wake them).
QString unreadableByTheServer(const QByteArray& bytes);

/// One row of pg_file_settings.
struct FileSetting {
    QString sourceFile;
    int sourceLine = 0;
    QString name; ///< lower-cased
    bool applied = false;
    QString error;
    /// The value is one the server takes only when it starts (pg_settings' pending_restart): the file is
    /// sound, and the row's error only says the running server still has its old value.
    bool pendingRestart = false;
};

/// Whether the server's own configuration file (`config_file`, as the server spells it) and the path
/// the program would rewrite are the same file: separators and letter case do not count, and a server
/// path without a drive letter matches the program's Z: drive, which is how Wine shows the Unix root.
bool sameConfigurationFile(const QString& serverPath, const QString& programPath);

/// What keeps the line at `timezoneLine` (1-based; 0: the file has none) of the server's configuration
/// file `configFile` from being the timezone setting in force once it is rewritten, from the server's
/// reading of its files (`settings` in the order it read them); empty when nothing does. Another setting
/// read after it wins: a later line of the same file, or a file included after it. Where a file
/// `includeLines` (the lines of configFile that include others) comes in is told by the order: a file
/// read between two of configFile's settings was included by a line between them.
QString timezoneLineProblem(const std::vector<FileSetting>& settings, const QString& configFile,
                            int timezoneLine, const std::vector<int>& includeLines = {});

/// The first row with an error that would keep the server from starting on its files as they are; a
/// value waiting for a restart is not one.
std::optional<FileSetting> firstError(const std::vector<FileSetting>& settings);

/// The size of the server's WAL segments when it cannot tell: PostgreSQL's default.
inline constexpr std::uint64_t DefaultWalSegment = 16 * 1024 * 1024;

/// The free space the rewrite needs beside the file: the backup copy and the new copy at once, a margin,
/// and room for what a starting server writes first (a WAL segment of `walSegment` bytes).
std::uint64_t spaceNeededFor(std::uint64_t fileSize, std::uint64_t walSegment = DefaultWalSegment);

/// The WAL segment's size in bytes from pg_settings' `setting` and `unit` of wal_segment_size (blocks of
/// 8 kB before 11, bytes from 11); DefaultWalSegment when they say nothing usable.
std::uint64_t walSegmentBytes(const QString& setting, const QString& unit);

/// The machine's offset from UTC in seconds, east positive, as the machine's two clocks tell it.
int machineUtcOffsetSeconds(int localMinusUtcMilliseconds);

/// The timezone line that gives the database clock that offset from UTC (seconds, east positive):
/// PostgreSQL reads "-05:45" the POSIX way, as 5 h 45 min east of Greenwich.
QString timezoneLineForOffset(int offsetSeconds);

} // namespace relogio::app
