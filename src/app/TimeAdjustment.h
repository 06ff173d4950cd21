// The adjustment command: the registry script, the chosen zone installed, the clock set, then the alignment
// on the server.
#pragma once

#include "AlignmentWorker.h"
#include "Host.h"
#include "ServerRole.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <cstdint>
#include <functional>

class QComboBox;

namespace kelo {
class TKeloEditLabel;
}

namespace relogio::app {

/// The window's parts that the command reads and writes; they belong to the window, which outlives
/// the command.
struct TimeAdjustmentControls {
    QComboBox* zones = nullptr;           ///< the zone list, its items carrying TInfoTimeZone
    kelo::TKeloEditLabel* time = nullptr; ///< the typed new local time
    /// The window's side of every alignment run (its thread, button, tick, clock labels and candidate;
    /// the machine's clock label also shows the command's notices). The command adds the host, the
    /// computer, the service, the pause and the forecast setting.
    AlignmentTarget alignment;
};

/// The adjustment command of the window: switches off automatic daylight saving and time
/// synchronisation through the registry script, installs the chosen zone with daylight saving cleared
/// and sets the machine's clock from the typed time; on the database server it then runs the completion
/// check and starts the alignment worker. Runs on the window's thread.
class TimeAdjustment : public QObject {
    Q_OBJECT

public:
    TimeAdjustment(platform::Host& host, TimeAdjustmentControls controls, QObject* parent = nullptr);

    /// The command on a computer of the given role; raises what its steps raise.
    void execute(const ServerRole& role);
    /// The completion check: with the worker that has just ended, or nullptr before any worker. Ends
    /// the program when the machine's and the database's clocks agree.
    void VerificaHorarios(QThread* worker);

    /// The pause between two alignment candidates (2000 ms); tests hand in a shorter one.
    void setAlignmentPause(std::function<void(std::uint32_t milliseconds)> pause) {
        alignmentPause_ = std::move(pause);
    }
    /// The alignment worker running now, or nullptr.
    QThread* alignment() const { return oThread; }
    /// An alignment worker has been started and has not ended yet.
    bool aligning() const { return oThread && oThread->isRunning(); }

private:
    void startAlignment(const ServerRole& role);

    platform::Host& host_;
    TimeAdjustmentControls c_;
    QPointer<QThread> oThread;
    std::function<void(std::uint32_t)> alignmentPause_;
    bool ending_ = false; ///< the completion check has ended the program
};

} // namespace relogio::app
