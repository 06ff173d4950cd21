// The alignment run on a thread of its own: checks, forecast, warning, copy and journal, reload or trials,
// and the ending.
#pragma once

#include "AlignmentForecast.h"
#include "FusoHorario.h"
#include "Host.h"
#include "ServerQuestions.h"
#include "ServerRole.h"
#include "ZoneOverride.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QWidget;

namespace relogio::app {

/// What the alignment works on: the window's controls and fields, which it touches only through steps
/// handed to the window's thread.
struct AlignmentTarget {
    platform::Host* host = nullptr;
    QWidget* window = nullptr; ///< the hand-overs run on its thread
    QWidget* button = nullptr;
    QTimer* timer = nullptr;
    QLabel* machineLabel = nullptr;
    QLabel* databaseLabel = nullptr;
    QString computer;
    QString service;
    TFusoHorario* fusoHorario = nullptr; ///< advanced by the worker alone while it runs
    /// The pause between two candidates; tests hand in a shorter one.
    std::function<void(std::uint32_t milliseconds)> pause;
    /// Ask the running server what each candidate would give before restarting it for one (config.ini,
    /// [Alinhamento] Previsao); off, every candidate is tried by restarting, one after another.
    bool previsao = true;
    /// Put the forecast's candidate in force by a reload of the server's configuration where a reload
    /// applies it, instead of a restart ([Alinhamento] Recarregar); off, always the one restart.
    bool reload = true;
    /// Warn, once the run knows whether it will restart the database, reload it or change nothing, before
    /// it changes anything (the command's warning box).
    bool warnFirst = false;
    /// Called between the line's write and the reload; tests hold the run there to end it from outside.
    std::function<void()> beforeReload;
};

/// Whether config.ini beside the program asks for the server to be asked first ([Alinhamento] Previsao,
/// 1 unless it is 0).
bool forecastConfigured(const QString& configFile);
/// Whether config.ini allows a reload instead of a restart ([Alinhamento] Recarregar, 1 unless it is 0).
bool reloadConfigured(const QString& configFile);

/// The command's warning where the run will only reload the database's configuration.
extern const QString AvisoRecarga;

/// The pause between two candidates.
inline constexpr std::uint32_t PausaEntreCandidatos = 2000;

/// One alignment run, in its steps: the checks and the forecast while the server runs untouched, the
/// backup copy and the journal, then the trial loop, which stops the database service, writes one
/// candidate timezone line after another into its configuration file, restarts it and compares the
/// clocks to the minute, until they agree or the candidates run out. A run that ends without agreement
/// puts the original line back and leaves the database and the backup service running. Everything that
/// touches a control, the connection or the file runs on the window's thread while the worker waits; a
/// failure there is raised again here.
class AlignmentWorker : public QThread {
    Q_OBJECT

public:
    explicit AlignmentWorker(AlignmentTarget target, QObject* parent = nullptr);

signals:
    /// A progress or outcome text, as lbHorarioMicro has just shown it (on the window's thread).
    void notice(const QString& text);

protected:
    void run() override;

private:
    void handOver(const std::function<void()>& step);
    void showNotice(const QString& text);
    void refuse(const QString& notice, const QString& message);
    /// Refuses before anything was stopped; `problem` is a clause ending with its full stop. Always false.
    bool refuseToStart(const QString& notice, const QString& problem);

    // The steps of run(), in their order; the first three refuse, touching nothing, when they return false.
    bool checks();
    bool timezoneComesFromTheFile();
    bool checkBeforeFirstStop();
    bool isServersFile(const QString& serverPath) const;
    bool forecast();
    std::optional<TFusoHorario> firstCandidateThatMayAgree();
    void warn();
    bool backupAndJournal();
    bool reloadAgrees();
    QString reloadFailure();
    bool trialsAgree();
    bool trialLoop();
    bool skips(TFusoHorario fuso) const;
    bool tryCandidate(TFusoHorario fuso);
    bool notCompared(int& count, const QString& notice);
    void writeCandidateLine(TFusoHorario fuso);
    void saveConfiguration(const QByteArray& bytes);
    void endJournal();
    void restore();
    QString outcomeText(const QStringList& problems, bool databaseRuns) const;

    AlignmentTarget t_;
    QString path_;
    QByteArray original_; ///< the file as it was before this run's first write
    bool written_ = false;
    bool wroteAny_ = false; ///< a line was written at some point of the run
    bool journalWritten_ = false;
    ApplyBy applyBy_ = ApplyBy::Restart; ///< how the forecast's candidate is put in force
    QString whyRestarted_;               ///< why a reload could not do it, when it could not
    /// What the trials met, for the words of an ending without agreement.
    struct Counts {
        int stopsRefused = 0;
        int startsFailed = 0;
        int compared = 0;
        QString failure;           ///< the failure that ended the trials, if one did
        bool noneMayAgree = false; ///< asked again after a trial, the server named no other line
    } counts_;
};

} // namespace relogio::app
