#pragma once

#include "Database.h"
#include "FusoHorario.h"
#include "Host.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kelo {
class TKeloMaskEditBase;
}

namespace relogio::app {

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
    QPushButton* btAjustaHorario = nullptr;
    QLabel* lbMensagem = nullptr;
    QComboBox* cbFusoHorario = nullptr;
    services::Query TMP{nullptr};
    QFrame* pnMensagem = nullptr;
    QFrame* pnFusoHorario = nullptr;
    QFrame* pnHorarios = nullptr;
    QFrame* pnBotao = nullptr;
    kelo::TKeloMaskEditBase* edHora = nullptr;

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ServerRole;

    void buildControls();
    void installKeyPreview();
    void applyWorkstationLayout();

    /// The completion check of the alignment.
    void VerificaHorarios();

    platform::Host& fHost;
    bool fCentred = false;

    TFusoHorario fFusoHorario = TFusoHorario::fhNenhum;
    QString fComputador;
    bool fServidor = false;
    QString fServicoPGSQL;

    // --- alignment: members declared by the adjustment command and its worker (keep this block) ---
    // --- end of the alignment block ---
};

} // namespace relogio::app
