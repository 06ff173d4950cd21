#pragma once

#include "ButtonKelo.h"
#include "Database.h"
#include "FusoHorario.h"
#include "Host.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "TimeZoneCatalogue.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QThread>
#include <QWidget>
#include <functional>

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
    /// The adjustment command.
    void btAjustaHorarioClick();

    platform::Host& host() const { return fHost; }
    TFusoHorario fusoHorario() const { return fFusoHorario; }
    const QString& computador() const { return fComputador; }
    bool servidor() const { return fServidor; }
    const QString& servicoPGSQL() const { return fServicoPGSQL; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void installKeyPreview();
    void applyWorkstationLayout();
    void fitOuterHeight();

    /// The completion check of the alignment.
    void VerificaHorarios();
    /// Reads a zone's definition from the registry into `zone`; false when its key is under neither path.
    bool ReadRegistryTZI(const QString& keyName, TMyTZI& zone);

    platform::Host& fHost;
    bool fCentred = false;
    int fOuterHeight = 0; ///< the outer height the layout asks for; 0: the design's client size

    TFusoHorario fFusoHorario = TFusoHorario::fhNenhum;
    QString fComputador;
    bool fServidor = false;
    QString fServicoPGSQL;

    // The clock tick: the database clock is read off the window's thread and shown when it comes back.
    void showDatabaseClock(bool ok, TDateTime clock);
    DatabaseClockReader* fLeitorBanco = nullptr;
    QPropertyNotifier fTimerStopWatch;
    bool fInTick = false;
    quint64 fTimerStops = 0;  ///< stops of tiHora other than the tick's own
    quint64 fReadAskedAt = 0; ///< fTimerStops when the read in flight was asked for

    // --- alignment: members declared by the adjustment command and its worker (keep this block) ---
public:
    /// The pause between two alignment candidates (2000 ms); tests hand in a shorter one.
    void setPausaAlinhamento(std::function<void(std::uint32_t milliseconds)> pause) {
        fPausaAlinhamento = std::move(pause);
    }
    /// The alignment worker running now, or nullptr.
    QThread* alinhamento() const { return oThread; }

private:
    /// The completion check: with the worker that has just ended, or nullptr before any worker.
    void VerificaHorarios(QThread* worker);
    platform::TimeZoneInformation BuildTimeZoneInformation(const TMyTZI& zone) const;
    platform::DynamicTimeZoneInformation BuildDynamicTimeZoneInformation(const TMyTZI& zone) const;
    void iniciaAlinhamento();

    QPointer<QThread> oThread;
    std::function<void(std::uint32_t)> fPausaAlinhamento;
    bool fEncerrando = false; ///< the completion check has ended the program
    // --- end of the alignment block ---
};

} // namespace relogio::app
