// Putting the server's original configuration back, for the run's ending and the start-up repair.
#include "AlignmentRepair.h"

#include "AlignmentJournal.h"
#include "Connection.h"
#include "QueryHelpers.h"
#include "Dialogs.h"
#include "FusoHorario.h"
#include "Messages.h"
#include "ServerConfigFile.h"
#include "ServerQuestions.h"
#include "ServerRole.h"
#include "ServiceControl.h"

#include <QStringList>
#include <QThread>

namespace relogio::app {

bool putOriginalFileBack(platform::Host& host, const QString& configPath, const QByteArray& original) {
    const auto config = configPath.toStdU16String();
    return host.files().renameFile(backupPath(configPath).toStdU16String(), config) ||
           (!original.isNull() && host.files().replaceFile(config, original.toStdString()));
}

namespace {

QString describedLine(const QString& line) {
    return line.isEmpty() ? QStringLiteral("sem linha timezone") : QStringLiteral("\"%1\"").arg(line);
}

// What the file is, against the run's journal and copy.
enum class FileState {
    Original,  ///< as before the run
    RunsWrite, ///< as the run wrote it: the original with one candidate's line
    Edited,    ///< changed in anything else since
    Unreadable,
};

FileState stateOf(const std::optional<std::string>& current, const std::optional<std::string>& backup,
                  const QString& originalLine) {
    if (!current)
        return FileState::Unreadable;
    const QByteArray bytes = QByteArray::fromStdString(*current);
    const QString line = ServerConfigText(bytes).timezoneLine();
    if (backup ? *current == *backup : line == originalLine)
        return FileState::Original;
    if (!backup)
        return FileState::Edited; // without the copy, nothing else can be vouched for
    for (int f = static_cast<int>(TFusoHorario::fhNenhum); f <= static_cast<int>(UltimoFusoHorario); ++f) {
        if (line != linhaFusoHorario(static_cast<TFusoHorario>(f)))
            continue;
        ServerConfigText written(QByteArray::fromStdString(*backup));
        written.replaceTimezoneLine(line);
        return written.bytes() == bytes ? FileState::RunsWrite : FileState::Edited;
    }
    return FileState::Edited;
}

// Whether the running server gives new sessions the zone of the line (for a commented line, the zone
// it starts with when no line sets one); nothing when that cannot be told.
std::optional<bool> serverOnTheLine(const QString& line) {
    const auto now = offsetOfANewSession();
    if (!now)
        return std::nullopt;
    QString value = timezoneLineValue(line);
    if (value.isEmpty()) {
        // boot_val exists from 8.4 on; "unknown" before 9.2 (the zone of the server's environment), which
        // cannot be asked about.
        try {
            value = services::openQuery(
                        QStringLiteral("select boot_val from pg_settings where name = 'TimeZone'"))
                        ->fieldAsString(QStringLiteral("boot_val"));
        } catch (const std::exception&) {
            return std::nullopt; // not asked: the caller decides what an unknown answer means
        }
    }
    const auto expected = offsetUnder(value);
    if (!expected)
        return std::nullopt;
    return *now == *expected;
}

class Repair {
public:
    Repair(platform::Host& host, const AlignmentJournal& journal, const std::function<bool()>& connect)
        : host_(host), journal_(journal), connect_(connect), computer_(journal.computer.toStdU16String()),
          service_(journal.service.toStdU16String()) {}

    bool databaseRuns() { return services::serviceRunning(host_, computer_, service_); }
    // The program's connection, opened or opened again (a restart closed it).
    bool connected() {
        if (auto* connection = services::databaseConnection()) {
            try {
                connection->setConnected(true);
                return true;
            } catch (const std::exception&) {
                return false; // the server does not answer (yet): what depends on it is said
            }
        }
        return connect_ && connect_();
    }

    // The server on the file's line: asked first, then made to read it, by a reload where its line sets
    // the zone, else by a restart. True once the server itself gives the line's zone.
    bool makeServerRead(const QString& line, bool fileChanged, QStringList& problems) {
        if (!databaseRuns()) {
            if (!services::serviceStart(host_, computer_, service_))
                problems << QStringLiteral("o serviço \"%1\" não pôde ser iniciado e está parado")
                                .arg(journal_.service);
            // Started now, it has read the file: only a server that says otherwise is not on it.
            return problems.isEmpty() && (!connected() || serverOnTheLine(line).value_or(true));
        }
        // Only a file left as it was can be on the server already: two zones of one offset look alike to
        // the question, so a file put back is always read again.
        if (!fileChanged && connected() && serverOnTheLine(line).value_or(false)) {
            untouched = true;
            return true;
        }
        if (!timezoneLineValue(line).isEmpty() && connected()) {
            // The server applies it a moment after it was asked: asked again before each look.
            try {
                for (int attempt = 0; attempt < 10; ++attempt) {
                    if (attempt > 0)
                        QThread::msleep(300);
                    reloadServerConfiguration();
                    reloaded = true;
                    if (serverOnTheLine(line).value_or(false))
                        return true;
                }
            } catch (const std::exception&) {
                // refused: the restart below
            }
            reloaded = false;
        }
        if (auto* connection = services::databaseConnection())
            connection->setConnected(false);
        if (!services::serviceStop(host_, computer_, service_)) {
            problems << QStringLiteral("o serviço \"%1\" não pôde ser parado e segue com o fuso horário em "
                                       "teste")
                            .arg(journal_.service);
            return false;
        }
        if (!services::serviceStart(host_, computer_, service_)) {
            problems << QStringLiteral("o serviço \"%1\" não pôde ser iniciado e está parado")
                            .arg(journal_.service);
            return false;
        }
        return !connected() || serverOnTheLine(line).value_or(true);
    }

    bool untouched = false;
    bool reloaded = false;

private:
    platform::Host& host_;
    const AlignmentJournal& journal_;
    std::function<bool()> connect_;
    std::u16string computer_;
    std::u16string service_;
};

void clearJournal(platform::Host& host, const QString& config, bool keepCopy = false) {
    host.files().deleteFile(journalPath(config).toStdU16String());
    if (!keepCopy)
        host.files().deleteFile(backupPath(config).toStdU16String());
}

} // namespace

bool interruptedRunLeft(platform::Host& host) {
    try {
        const QString config =
            serverConfigFilePathOfProgram(host.paths().programFilePath(), host.paths().delimiter());
        return host.files().readFile(journalPath(config).toStdU16String()).has_value();
    } catch (const std::exception&) {
        return false; // no program path to look beside: nothing to repair, and the start goes on
    }
}

void repairInterruptedRun(platform::Host& host, const std::function<bool()>& connect,
                          const std::function<void(const QString&)>& progress) {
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
        // A run of another computer (a workstation started from the server's shared folder finds the
        // server's journal) is that computer's to repair.
        const QString computer =
            QString::fromStdU16String(host.environment().variable(u"COMPUTERNAME").value_or(u""));
        if (journal->computer.compare(computer, Qt::CaseInsensitive) != 0)
            return;
        // The run in hand in another instance of the program; an identifier given since to another
        // process (told by its start) is not the run's.
        if (journal->process != host.processes().currentProcessId() &&
            host.processes().processRunning(journal->process)) {
            const auto started = host.processes().processStartTime(journal->process);
            if (journal->started == 0 || !started || *started == journal->started)
                return;
        }
        // Only a database service this program aligns, installed here: the journal lies in the data
        // folder, which the database's own account may write, and never chooses what is started.
        const auto service = journal->service.toStdU16String();
        if ((journal->service != ServicoPGSQL90 && journal->service != ServicoPGSQL96) ||
            !services::serviceExists(host, computer.toStdU16String(), service)) {
            dialogs().showMessage(
                Informacao,
                QStringLiteral("O registro de ajuste \"%1\" nomeia o serviço \"%2\", que este programa não "
                               "ajusta neste computador; nada foi alterado. Confira o arquivo \"%3\" e apague "
                               "o registro.")
                    .arg(journalPath(config), journal->service, config),
                MessageIcon::Information);
            return;
        }
        const auto say = [&](const QString& text) {
            if (progress)
                progress(text);
        };
        say(QStringLiteral("Verificando um ajuste do fuso horário interrompido... Aguarde"));

        const auto current = host.files().readFile(config.toStdU16String());
        const auto backup = host.files().readFile(backupPath(config).toStdU16String());
        const QByteArray original = backup ? QByteArray::fromStdString(*backup) : QByteArray();
        const QString interrupted =
            QStringLiteral("Um ajuste do fuso horário do banco de dados iniciado em %1 foi interrompido antes "
                           "de terminar.")
                .arg(journal->moment);
        const FileState state = stateOf(current, backup, journal->originalLine);
        Repair repair(host, *journal, connect);
        const auto computerName = journal->computer.toStdU16String();

        // The line that made the clocks agree, in force: the run is finished instead.
        if (state == FileState::RunsWrite && repair.databaseRuns() && repair.connected()) {
            const QString line = ServerConfigText(QByteArray::fromStdString(*current)).timezoneLine();
            bool agrees = false;
            try {
                agrees = serverOnTheLine(line).value_or(false) && clocksAgree(host);
            } catch (const std::exception&) {
                // not told: not finished, so the original is put back below
            }
            if (agrees) {
                services::serviceStart(host, computerName, ServicoBackup.toStdU16String());
                clearJournal(host, config);
                dialogs().showMessage(
                    Informacao,
                    QStringLiteral("%1 O banco de dados já estava com a linha %2, que deixa o seu horário igual "
                                   "ao do micro: o ajuste foi concluído, sem alterar mais nada.")
                        .arg(interrupted, describedLine(line)),
                    MessageIcon::Information);
                return;
            }
        }
        // Changed by someone since: nothing is undone without asking.
        if (state == FileState::Edited || state == FileState::Unreadable) {
            const QString now =
                current ? ServerConfigText(QByteArray::fromStdString(*current)).timezoneLine() : QString();
            const QString found =
                state == FileState::Unreadable ? QStringLiteral("o arquivo \"%1\" não pôde ser lido (%2)")
                                                     .arg(config, lastErrorText(host))
                : now == journal->originalLine
                    ? QStringLiteral("o arquivo \"%1\" foi alterado depois disso em outras linhas (a do fuso "
                                     "horário é a original)")
                          .arg(config)
                    : QStringLiteral("o arquivo \"%1\" foi alterado depois disso (a linha do fuso horário é "
                                     "agora %2)")
                          .arg(config, describedLine(now));
            const bool restore =
                backup && dialogs().ask(Informacao,
                                        QStringLiteral("%1 Mas %2. Deseja substituí-lo pela cópia do arquivo "
                                                       "original (%3), guardada em \"%4\"? Escolha Não para "
                                                       "mantê-lo como está.")
                                            .arg(interrupted, found, describedLine(journal->originalLine),
                                                 backupPath(config)));
            if (!restore) {
                // Kept as it is: the copy stays for whoever wants it, the services run.
                if (!repair.databaseRuns())
                    services::serviceStart(host, computerName, service);
                services::serviceStart(host, computerName, ServicoBackup.toStdU16String());
                clearJournal(host, config, true);
                if (!backup)
                    dialogs().showMessage(Informacao,
                                          QStringLiteral("%1 Mas %2, e não há cópia do original; nada foi "
                                                         "alterado.")
                                              .arg(interrupted, found),
                                          MessageIcon::Information);
                return;
            }
        }

        say(QStringLiteral("Restaurando a configuração original... Aguarde"));
        QStringList problems;
        const bool fileWasOriginal = state == FileState::Original;
        if (!fileWasOriginal && !putOriginalFileBack(host, config, original))
            problems << QStringLiteral("o arquivo \"%1\" não pôde ser restaurado (%2)")
                            .arg(config, lastErrorText(host));
        const bool onOriginal =
            problems.isEmpty() && repair.makeServerRead(journal->originalLine, !fileWasOriginal, problems);
        services::serviceStart(host, computerName, ServicoBackup.toStdU16String());
        if (problems.isEmpty() && !onOriginal)
            problems << QStringLiteral("o servidor não confirmou o fuso horário da configuração original");

        QString text;
        if (problems.isEmpty()) {
            clearJournal(host, config);
            const QString line = describedLine(journal->originalLine);
            const QString bothStarted = QStringLiteral("os serviços \"%1\" e \"%2\" foram iniciados")
                                         .arg(journal->service, ServicoBackup);
            if (fileWasOriginal)
                text = repair.untouched
                           ? QStringLiteral("%1 O banco de dados já estava com a configuração original (%2) e em "
                                            "execução; nada precisou ser refeito.")
                                 .arg(interrupted, line)
                       : repair.reloaded
                           ? QStringLiteral("%1 O arquivo já tinha a configuração original (%2), e o banco de "
                                            "dados passou a usá-la ao recarregar a configuração, sem reiniciar.")
                                 .arg(interrupted, line)
                           : QStringLiteral("%1 O arquivo já tinha a configuração original (%2), e o banco de "
                                            "dados passou a usá-la: %3.")
                                 .arg(interrupted, line, bothStarted);
            else
                text =
                    repair.reloaded
                        ? QStringLiteral("%1 A configuração original do banco de dados (%2) foi restaurada e "
                                         "recarregada, sem reiniciá-lo.")
                              .arg(interrupted, line)
                        : QStringLiteral(
                              "%1 A configuração original do banco de dados (%2) foi restaurada e %3.")
                              .arg(interrupted, line, bothStarted);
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
