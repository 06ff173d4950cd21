// The journal a run writes beside the server's configuration file, and the copies it leaves there.
#pragma once

#include "Host.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace relogio::app {

/// What a run in hand writes beside the server's configuration file before it stops anything, so that
/// the next start of the program can put the server back when the run was ended from outside (killed,
/// logged off, shut down). It lives as long as the file may hold a trial line or the service may be down.
struct AlignmentJournal {
    QString service;      ///< the database service of the run
    QString computer;     ///< the computer it runs on
    QString originalLine; ///< the file's timezone line before the run
    QString moment;       ///< when the run began, UTC, ISO 8601
    std::uint32_t process = 0;
    std::uint64_t started = 0; ///< when the process started (Processes::processStartTime); 0: not known
    bool reload = false; ///< the run puts its line in force by a reload of the configuration, not a restart

    QByteArray text() const;
    /// Nothing when the text is not a journal of ours.
    static std::optional<AlignmentJournal> parse(const QByteArray& text);
};

/// The journal and the copy of the original file, beside the configuration file.
QString journalPath(const QString& configPath);
QString backupPath(const QString& configPath);

/// Removes the temporary copies that a rewrite killed half-way left beside the file
/// ("postgresql.conf.relogio-<process>-<n>"), those of processes that no longer run.
void removeStrayCopies(platform::Host& host, const QString& configPath, char16_t delimiter);

} // namespace relogio::app
