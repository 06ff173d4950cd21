// Putting the server's original configuration back: the one step that the run's ending and the start-up
// repair of a run ended from outside share, and that repair.
#pragma once

#include "Host.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace relogio::app {

/// Puts the original configuration file back: the backup copy renamed over it, which needs no new space
/// and gives the file back its owner and rights; without a copy, `original` written in its place (the
/// file's own owner and rights kept). False, with the host's last error, when neither could be done.
bool putOriginalFileBack(platform::Host& host, const QString& configPath, const QByteArray& original);

/// At start-up, once the window shows: when the journal of a run that is not running any more lies
/// beside the server's configuration file, and this computer wrote it for the database service this
/// program aligns, leaves the server on a good state and says so in a message box:
/// - the file as the run last wrote it, with the line that made the clocks agree, and the server
///   running on it with its clock agreeing with the machine's: the run is finished, not undone;
/// - the file changed since in anything else: asks before putting the original back;
/// - otherwise the original file back and the server made to read it (a reload where that does it, else
///   a restart), the original called so only once the running server gives its zone.
/// `connect` opens the program's connection (true when it could); `progress` shows a step's text.
/// Never raises: what could not be done is said, and the journal kept for the next start.
void repairInterruptedRun(platform::Host& host, const std::function<bool()>& connect,
                          const std::function<void(const QString&)>& progress = {});

/// Whether a journal lies beside the server's configuration file (the repair then has work to do).
bool interruptedRunLeft(platform::Host& host);

} // namespace relogio::app
