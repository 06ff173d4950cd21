// The main window TFPrincipal: its controls, its start, the clock tick and the command.
#pragma once

#include "ButtonKelo.h"
#include "Database.h"
#include "FusoHorario.h"
#include "Host.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "ServerRole.h"
#include "TimeAdjustment.h"

#include <QProperty>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace relogio::app {

class DatabaseClockReader;

/// The program's one window: the machine's and the database's clocks, the time-zone list, the new local
/// time and the adjustment command. Building it runs the creation handler; a failure there is shown by
/// the general error report and the window opens in the state reached.
class TFPrincipal : public QWidget {
    Q_OBJECT

public:
    /// The window works on the given host, which must outlive it.
    explicit TFPrincipal(platform::Host& host, QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // The controls, in the order of the design.
    QTimer* tiHora = nullptr;
    QLabel* lbHorarioMicro = nullptr;
    QLabel* lbHorarioBanco = nullptr;
    kelo::TButtonKelo* btAjustaHorario = nullptr;
    QLabel* lbMensagem = nullptr;
    kelo::TKeloComboBox* cbFusoHorario = nullptr;
    services::Query TMP{nullptr};
    QFrame* pnMensagem = nullptr;
    QFrame* pnFusoHorario = nullptr;
    QFrame* pnHorarios = nullptr;
    QFrame* pnBotao = nullptr;
    kelo::TKeloEditLabel* edHora = nullptr;

    /// The creation handler; raises what its steps raise.
    void FormCreate(QObject* sender);
    /// The key preview: every key press of the window, before the focused control sees it.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    /// The clock tick.
    void tiHoraTimer(QObject* sender);
    /// The click of btAjustaHorario: the adjustment command for this computer's role.
    void btAjustaHorarioClick();

    TFusoHorario fusoHorario() const { return fFusoHorario; }
    const QString& computador() const { return fRole.computador; }
    bool servidor() const { return fRole.servidor; }
    const QString& servicoPGSQL() const { return fRole.servicoPGSQL; }
    /// The adjustment command, with the alignment worker it starts.
    TimeAdjustment& adjustment() const { return *fAdjustment; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    /// The window's start from the database on: connection, role, time, catalogue.
    void createFromDatabase();
    void installKeyPreview();
    void applyWorkstationLayout();
    void fitOuterHeight();

    platform::Host& fHost;
    bool fCentred = false;
    int fOuterHeight = 0; ///< the outer height the layout asks for; 0: the design's client size

    TFusoHorario fFusoHorario = TFusoHorario::fhNenhum; ///< the alignment's candidate, advanced by its worker
    ServerRole fRole;
    TimeAdjustment* fAdjustment = nullptr;

    // The clock tick: the database clock is read off the window's thread and shown when it comes back.
    void showDatabaseClock(bool ok, TDateTime clock);
    DatabaseClockReader* fDatabaseClockReader = nullptr;
    QPropertyNotifier fTimerStopWatch;
    bool fInTick = false;
    quint64 fTimerStops = 0;  ///< stops of tiHora other than the tick's own
    quint64 fReadAskedAt = 0; ///< fTimerStops when the read in flight was asked for
};

} // namespace relogio::app
