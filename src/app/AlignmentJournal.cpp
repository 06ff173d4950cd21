#include "AlignmentJournal.h"

#include "AlignmentWorker.h"
#include "Dialogs.h"
#include "Messages.h"
#include "ServerConfigFile.h"
#include "ServiceControl.h"

#include <QStringList>

namespace relogio::app {
namespace {

const QByteArray Heading = "[relogio: ajuste do fuso horário do banco de dados em andamento]";

QString describedLine(const QString& line) {
    return line.isEmpty() ? QStringLiteral("sem linha timezone") : QStringLiteral("\"%1\"").arg(line);
}

// The original file back: the copy renamed over it, or, without a copy, the original line written back.
bool restoreFile(platform::Host& host, const QString& config, const std::optional<std::string>& current,
                 const std::optional<std::string>& backup, const QString& originalLine) {
    if (backup)
        return host.files().renameFile(backupPath(config).toStdU16String(), config.toStdU16String());
    if (!current)
        return false;
    ServerConfigText text(QByteArray::fromStdString(*current));
    return text.replaceTimezoneLine(originalLine) &&
           host.files().replaceFile(config.toStdU16String(), text.bytes().toStdString());
}

} // namespace

QByteArray AlignmentJournal::text() const {
    QByteArray text = Heading + "\r\n";
    text += "servico=" + service.toUtf8() + "\r\n";
    text += "computador=" + computer.toUtf8() + "\r\n";
    text += "linha=" + originalLine.toUtf8() + "\r\n";
    text += "momento=" + moment.toUtf8() + "\r\n";
    text += "processo=" + QByteArray::number(process) + "\r\n";
    text += QByteArray("modo=") + (reload ? "recarga" : "reinicio") + "\r\n";
    return text;
}

std::optional<AlignmentJournal> AlignmentJournal::parse(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != Heading)
        return std::nullopt;
    AlignmentJournal journal;
    bool hasService = false;
    bool hasProcess = false;
    for (QByteArray line : lines.mid(1)) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "servico") {
            journal.service = value;
            hasService = !value.isEmpty();
        } else if (key == "computador") {
            journal.computer = value;
        } else if (key == "linha") {
            journal.originalLine = value;
        } else if (key == "momento") {
            journal.moment = value;
        } else if (key == "modo") {
            journal.reload = value == QLatin1String("recarga");
        } else if (key == "processo") {
            journal.process = value.toUInt(&hasProcess);
        }
    }
    if (!hasService || !hasProcess)
        return std::nullopt;
    return journal;
}

QString journalPath(const QString& configPath) {
    return configPath + QStringLiteral(".relogio.run");
}

QString backupPath(const QString& configPath) {
    return configPath + QStringLiteral(".relogio.bak");
}

void removeStrayCopies(platform::Host& host, const QString& configPath, char16_t delimiter) {
    const qsizetype cut = configPath.lastIndexOf(QChar(delimiter));
    const QString folder = configPath.left(cut + 1);
    const QString prefix = configPath.mid(cut + 1) + QStringLiteral(".relogio-");
    for (const auto& name : host.files().filesStartingWith(folder.toStdU16String(), prefix.toStdU16String())) {
        // <prefix><process>-<n>: the copy of a rewrite in hand in a running process stays.
        const QString rest = QString::fromStdU16String(name).mid(prefix.size());
        const QStringList parts = rest.split(u'-');
        bool isNumber = false;
        bool countIsNumber = false;
        const std::uint32_t process = parts.value(0).toUInt(&isNumber);
        parts.value(1).toUInt(&countIsNumber);
        if (parts.size() != 2 || !isNumber || !countIsNumber || host.processes().processRunning(process))
            continue;
        host.files().deleteFile((folder + QString::fromStdU16String(name)).toStdU16String());
    }
}

void repairInterruptedRun(platform::Host& host, const std::function<bool()>& reloadServer) {
    try {
        const QString config =
            serverConfigFilePathOfProgram(host.paths().programFilePath(), host.paths().delimiter());
        const auto journalBytes = host.files().readFile(journalPath(config).toStdU16String());
        if (!journalBytes)
            return;
        const auto journal = AlignmentJournal::parse(QByteArray::fromStdString(*journalBytes));
        if (!journal) {
            dialogs().showMessage(
                Informacao,
                QStringLiteral("O arquivo \"%1\" não é um registro de ajuste que este programa reconheça; "
                               "nada foi alterado. Confira o arquivo \"%2\" e apague o registro.")
                    .arg(journalPath(config), config),
                MessageIcon::Information);
            return;
        }
        if (journal->process != host.processes().currentProcessId() &&
            host.processes().processRunning(journal->process))
            return; // the run is in hand in another instance of the program

        const auto computer = journal->computer.toStdU16String();
        const auto service = journal->service.toStdU16String();
        const auto current = host.files().readFile(config.toStdU16String());
        const auto backup = host.files().readFile(backupPath(config).toStdU16String());
        const bool fileIsOriginal =
            current && (backup ? *current == *backup
                               : ServerConfigText(QByteArray::fromStdString(*current)).timezoneLine() ==
                                     journal->originalLine);
        QStringList problems;
        const bool databaseRuns = services::serviceRunning(host, computer, service);
        bool wasFine = fileIsOriginal && databaseRuns;
        // A run that reloads never stopped the database: the original line goes back the same way, and a
        // reload also undoes a trial line the server may have read.
        if (journal->reload && databaseRuns && reloadServer) {
            if (!fileIsOriginal && !restoreFile(host, config, current, backup, journal->originalLine))
                problems << QStringLiteral("o arquivo \"%1\" não pôde ser restaurado (%2)")
                                .arg(config, lastErrorText(host));
            else if (reloadServer())
                wasFine = fileIsOriginal;
            else
                problems << QStringLiteral("o servidor não recarregou a configuração");
        } else if (!wasFine) {
            if (!services::serviceStop(host, computer, service))
                problems << QStringLiteral("o serviço \"%1\" não pôde ser parado").arg(journal->service);
            if (!fileIsOriginal && !restoreFile(host, config, current, backup, journal->originalLine))
                problems << QStringLiteral("o arquivo \"%1\" não pôde ser restaurado (%2)")
                                .arg(config, lastErrorText(host));
            services::serviceStart(host, computer, service);
        }
        services::serviceStart(host, computer, ServicoBackup.toStdU16String());
        const bool running = services::serviceRunning(host, computer, service);
        if (!running)
            problems << QStringLiteral("o serviço \"%1\" não pôde ser iniciado e está parado")
                            .arg(journal->service);

        const QString interrupted =
            QStringLiteral("Um ajuste do fuso horário do banco de dados iniciado em %1 foi interrompido antes "
                           "de terminar.")
                .arg(journal->moment);
        QString text;
        if (problems.isEmpty()) {
            host.files().deleteFile(journalPath(config).toStdU16String());
            host.files().deleteFile(backupPath(config).toStdU16String());
            text = wasFine
                       ? QStringLiteral("%1 O banco de dados já estava com a configuração original (%2) e "
                                        "em execução; nada precisou ser refeito.")
                             .arg(interrupted, describedLine(journal->originalLine))
                   : journal->reload && databaseRuns
                       ? QStringLiteral("%1 A configuração original do banco de dados (%2) foi restaurada e "
                                        "recarregada, sem reiniciá-lo.")
                             .arg(interrupted, describedLine(journal->originalLine))
                       : QStringLiteral("%1 A configuração original do banco de dados (%2) foi restaurada "
                                        "e os serviços \"%3\" e \"%4\" foram iniciados.")
                             .arg(interrupted, describedLine(journal->originalLine), journal->service,
                                  ServicoBackup);
        } else {
            text = QStringLiteral("%1 Não foi possível desfazê-lo por completo: %2. O registro \"%3\" foi "
                                  "mantido, e o programa tentará de novo na próxima vez que for aberto.")
                       .arg(interrupted, joinClauses(problems), journalPath(config));
        }
        dialogs().showMessage(Informacao, text, MessageIcon::Information);
    } catch (const std::exception&) {
        // Never keeps the program from starting: the journal stays for the next start.
    }
}

} // namespace relogio::app
