// The adjustment command behind the window's button.
#include "TimeAdjustment.h"

#include "AlignmentWorker.h"
#include "Connection.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "Error.h"
#include "KeloEditLabel.h"
#include "Messages.h"
#include "ProcessRunner.h"
#include "ProgramEnd.h"
#include "SetPrivilege.h"
#include "TimeZoneCatalogue.h"
#include "ZoneInstall.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

namespace relogio::app {

TimeAdjustment::TimeAdjustment(platform::Host& host, TimeAdjustmentControls controls, QObject* parent)
    : QObject(parent), host_(host), c_(std::move(controls)) {
    setObjectName(QStringLiteral("ajuste"));
    c_.alignment.host = &host_;
}

void TimeAdjustment::execute(const ServerRole& role) {
    // The worker disables the button only from its first step on: a second click before that would
    // start a second worker on the same service and file.
    if (aligning())
        return;

    // An empty list has no zone to install: say why before anything is changed.
    if (c_.zones->count() == 0) {
        const QString why = emptyListReason(*c_.zones);
        throw Error(QStringLiteral("A lista de fusos horários está vazia: %1 Nada foi alterado.")
                        .arg(why.isEmpty()
                                 ? QStringLiteral("ela não pôde ser preenchida quando o programa foi "
                                                  "aberto; feche e abra o programa.")
                                 : why));
    }

    // 1. The registry script, run hidden and waited for. It goes to the temporary folder, not the
    // program's: cmd would expand a %NAME% in the program folder's name and not find the script. One
    // that did not run leaves daylight saving and time synchronisation on: the command goes on, saying so.
    using ScriptOutcome = services::BatchScriptRun::Outcome;
    const services::BatchScriptRun script = services::runBatchScript(
        host_, registryScript().toStdString(), u"reg.bat", [] { QCoreApplication::processEvents(); });
    const QString scriptPath = QString::fromStdU16String(script.path);
    if (script.outcome == ScriptOutcome::NotWritten)
        throw Error(fileFailure(scriptPath, errorText(host_, script.code)));
    const QString scriptNotRun =
        QStringLiteral("O script do registro não foi executado (%1): o ajuste automático do horário de "
                       "verão e a sincronização do relógio podem continuar ativos.");
    QString scriptNotice;
    if (script.outcome == ScriptOutcome::NotRun)
        scriptNotice = scriptNotRun.arg(QStringLiteral("o caminho \"%1\" contém \"%\"").arg(scriptPath));
    else if (script.code != 0)
        scriptNotice = scriptNotRun.arg(QStringLiteral("código %1").arg(script.code));
    // Said where the server's notices are said; a workstation shows none, and the command goes on.
    if (!scriptNotice.isEmpty())
        c_.alignment.machineLabel->setText(scriptNotice);

    // 2. and 3. The chosen zone, read whole from the registry.
    const int index = c_.zones->currentIndex();
    const TInfoTimeZone* chosen = infoTimeZone(*c_.zones, index);
    if (!chosen)
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    TMyTZI zone;
    // An unreadable key would install a zone with bias 0 and no names: install nothing instead.
    if (!ReadRegistryTZI(host_.registry(), chosen->StandardName(), zone))
        throw Error(
            QStringLiteral("Não foi possível ler o fuso horário \"%1\" do registro do Windows. O fuso "
                           "horário e o relógio do micro não foram alterados.")
                .arg(chosen->StandardName()));

    // 4. to 7. The zone, with its daylight saving cleared.
    const platform::TimeZoneInformation information = BuildTimeZoneInformation(zone);
    const platform::DynamicTimeZoneInformation dynamic = BuildDynamicTimeZoneInformation(zone);
    try {
        host_.clock().setTimeZoneInformation(information);
    } catch (const std::exception&) {
        // A refused zone (no right, or Wine) does not stop the command: the dynamic zone is tried next,
        // and the clocks' comparison on the server tells whether the machine ended where it should.
    }
    try {
        if (host_.clock().windowsMajorVersion() >= 6)
            services::setPrivilege(host_, QStringLiteral("SeTimeZonePrivilege"), true);
        services::setPrivilege(host_, QStringLiteral("SeSystemtimePrivilege"), true);
        host_.clock().setDynamicTimeZoneInformation(dynamic);
    } catch (const std::exception&) {
        // As above: the command goes on to set the clock; what a refusal left is seen in the clocks.
    }
    host_.clock().broadcastSettingChange();

    // 8. The clock, from the typed local time.
    const TDateTime typed = c_.time->AsTime();
    host_.clock().setSystemTime(newSystemTime(host_.clock().systemTime(), typed, dynamic.bias));

    // 9. to 12.
    if (!role.servidor)
        return;
    VerificaHorarios(nullptr);
    if (ending_)
        return;
    // The warning comes from the run once it knows whether it will restart the database, only reload its
    // configuration, or change nothing (then it says so instead).
    *c_.alignment.fusoHorario = TFusoHorario::fhNenhum;
    startAlignment(role);
}

void TimeAdjustment::startAlignment(const ServerRole& role) {
    AlignmentTarget target = c_.alignment;
    target.computer = role.computador;
    target.service = role.servicoPGSQL;
    target.pause = alignmentPause_;
    target.warnFirst = true;
    try {
        target.previsao = forecastConfigured(services::defaultConfigFile());
        target.reload = reloadConfigured(services::defaultConfigFile());
    } catch (const std::exception&) {
        // No program path for config.ini: the run keeps its defaults (forecast and reload on).
    }
    auto* worker = new AlignmentWorker(std::move(target));
    oThread = worker;
    connect(worker, &QThread::finished, this, [this, worker] { VerificaHorarios(worker); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TimeAdjustment::VerificaHorarios(QThread* worker) {
    bool agree = false;
    if (worker) {
        // After a run the database may be unreachable; that only means the clocks are not known to agree.
        try {
            agree = clocksAgree(host_);
        } catch (const std::exception&) {
            // not known to agree: the program stays open
        }
    } else {
        agree = clocksAgree(host_);
    }
    if (!agree)
        return;
    dialogs().showMessage(Informacao,
                          worker ? QStringLiteral("Operação executada com sucesso.")
                                 : QStringLiteral("Horários já estão iguais, sistema será finalizado."),
                          MessageIcon::Information);
    ending_ = true;
    endProcess(0);
}

} // namespace relogio::app
