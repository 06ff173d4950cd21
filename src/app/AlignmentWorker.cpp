// The alignment run, step by step.
#include "AlignmentWorker.h"

#include "AlignmentChecks.h"
#include "AlignmentJournal.h"
#include "AlignmentRepair.h"
#include "Connection.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "Error.h"
#include "IniFile.h"
#include "Messages.h"
#include "QueryHelpers.h"
#include "ServerConfigFile.h"
#include "ServerQuestions.h"
#include "ServerRole.h"
#include "ServiceControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace relogio::app {
namespace {

void reconnect() {
    auto* connection = services::databaseConnection();
    if (!connection)
        throw Error(services::noConnectionMessage(), ErrorKind::ConnectionLost);
    connection->setConnected(true);
}

} // namespace

bool forecastConfigured(const QString& configFile) {
    try {
        return services::IniFile(configFile).readInteger(QStringLiteral("Alinhamento"), QStringLiteral("Previsao"), 1) != 0;
    } catch (const std::exception&) {
        return true; // an unreadable config.ini keeps the default, as a missing key does
    }
}

bool reloadConfigured(const QString& configFile) {
    try {
        return services::IniFile(configFile)
                   .readInteger(QStringLiteral("Alinhamento"), QStringLiteral("Recarregar"), 1) != 0;
    } catch (const std::exception&) {
        return true; // an unreadable config.ini keeps the default, as a missing key does
    }
}

const QString AvisoRecarga = QStringLiteral("AO EXECUTAR ESTE COMANDO, O FUSO HORÁRIO DO BANCO DE DADOS SERÁ "
                                            "ALTERADO SEM ENCERRAR AS SUAS CONEXÕES.");

AlignmentWorker::AlignmentWorker(AlignmentTarget target, QObject* parent)
    : QThread(parent), t_(std::move(target)) {
    if (!t_.pause)
        t_.pause = [host = t_.host](std::uint32_t milliseconds) { host->sleeper().sleep(milliseconds); };
}

void AlignmentWorker::showNotice(const QString& text) {
    t_.machineLabel->setText(text);
    emit notice(text);
}

void AlignmentWorker::handOver(const std::function<void()>& step) {
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        t_.window,
        [&] {
            try {
                step();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void AlignmentWorker::refuse(const QString& notice, const QString& message) {
    handOver([this, notice, message] {
        // The clock tick would take the label back at once: it waits until the box has been read.
        t_.timer->stop();
        showNotice(notice);
        dialogs().showMessage(Informacao, message, MessageIcon::Information);
        t_.timer->start();
    });
}

bool AlignmentWorker::refuseToStart(const QString& notice, const QString& problem) {
    refuse(notice, QStringLiteral("O ajuste do fuso horário do banco de dados não foi iniciado: %1 O serviço do "
                                  "banco de dados não foi parado e nada foi alterado.")
                       .arg(problem));
    return false;
}

// The run, step by step. The first three come before anything is stopped: one that finds a reason not
// to go on says so in a box and leaves everything as it was.
void AlignmentWorker::run() {
    if (!checks())
        return;
    if (!forecast())
        return;
    warn();
    if (!backupAndJournal())
        return;
    if (applyBy_ == ApplyBy::Reload && reloadAgrees())
        return;
    if (!trialsAgree())
        restore();
}

// The checks: where the database's zone comes from, then the file and the server.
bool AlignmentWorker::checks() {
    return timezoneComesFromTheFile() && checkBeforeFirstStop();
}

// A time zone set for the database, for a role or for the session overrides postgresql.conf: rewriting
// the file could never move the database clock, and the server would be stopped 41 times for nothing.
bool AlignmentWorker::timezoneComesFromTheFile() {
    QString source;
    QString file;
    int line = 0;
    try {
        // Every server from 8.4 on (sourcefile and sourceline shown to superusers only); before 9.2 a zone
        // no line sets has the source "environment variable". docs/postgresql-versions.md.
        auto query = services::openQuery(
            QStringLiteral("select source, sourcefile, sourceline from pg_settings where name = 'TimeZone'"));
        source = query->fieldAsString(QStringLiteral("source"));
        file = query->fieldAsString(QStringLiteral("sourcefile"));
        line = static_cast<int>(query->fieldAsString(QStringLiteral("sourceline")).toInt());
    } catch (const std::exception&) {
        return true; // nothing known against the file: the trial decides
    }
    const QString where = timezoneOverride(source, file, line);
    if (where.isEmpty())
        return true;
    refuse(
        QStringLiteral("O fuso horário do banco de dados é definido %1, não no postgresql.conf. "
                       "Nada foi alterado.")
            .arg(contracted(QStringLiteral("em"), where)),
        QStringLiteral("O fuso horário do banco de dados vem %1, que prevalece sobre o arquivo "
                       "postgresql.conf: alterar o arquivo não mudaria o horário do banco de dados. Remova "
                       "essa definição e execute o comando novamente. O serviço do banco de dados não foi "
                       "parado e nada foi alterado.")
            .arg(contracted(QStringLiteral("de"), where)));
    return false;
}

// The server names its file in its own spelling: through a link, a short name or another drive letter it
// is still the program's file when both are one file on disk. Where that cannot be told (the server's
// path cannot be opened from here), the spelling decides.
bool AlignmentWorker::isServersFile(const QString& serverPath) const {
    return sameConfigurationFile(serverPath, path_) ||
           t_.host->files().sameFile(serverPath.toStdU16String(), path_.toStdU16String()).value_or(false);
}

// Everything that would make the trial fail or harm the server is looked at while it still runs
// untouched: the file it reads, whether it could start on it, whether the line the trial rewrites
// decides its zone, and room beside the file for the copies.
bool AlignmentWorker::checkBeforeFirstStop() {
    platform::Host& host = *t_.host;
    path_ = serverConfigFilePathOfProgram(host.paths().programFilePath(), host.paths().delimiter());
    const auto stop = [&](const QString& problem) {
        return refuseToStart(QStringLiteral("O ajuste não foi iniciado: %1 Nada foi alterado.").arg(problem),
                             problem);
    };
    const auto inFile = [&](const QString& what) {
        return QStringLiteral("o arquivo de configuração \"%1\" %2.").arg(path_, what);
    };

    const auto bytes = host.files().readFile(path_.toStdU16String());
    if (!bytes)
        return stop(QStringLiteral("o arquivo de configuração \"%1\" não pôde ser lido (%2).")
                        .arg(path_, lastErrorText(host)));
    original_ = QByteArray::fromStdString(*bytes);
    if (const QString why = unreadableByTheServer(original_); !why.isEmpty())
        return stop(inFile(why));

    if (const auto journal = host.files().readFile(journalPath(path_).toStdU16String()))
        return stop(QStringLiteral("há um ajuste anterior não terminado (o registro \"%1\"). Feche e abra o "
                                   "programa para que ele seja desfeito, ou aguarde o outro ajuste terminar.")
                        .arg(journalPath(path_)));

    const ServerConfigText text(original_);
    const int line = text.timezoneLineNumber();

    const ServerFiles server = askServerFiles();
    const QString& configFile = server.configFile;

    if (!configFile.isEmpty() && !isServersFile(configFile))
        return stop(QStringLiteral("o servidor lê o arquivo de configuração \"%1\", e não \"%2\", que o "
                                   "programa alteraria. Coloque o programa na pasta Control ao lado da pasta "
                                   "PostgreSQL do servidor.")
                        .arg(configFile, path_));
    if (server.settingsKnown) {
        if (const auto error = firstError(server.settings))
            return stop(QStringLiteral("o servidor não conseguiria iniciar com os arquivos de configuração "
                                       "como estão: \"%1\", linha %2: %3. Corrija-o antes.")
                            .arg(error->sourceFile)
                            .arg(error->sourceLine)
                            .arg(error->error));
    }
    if (line == 0)
        return stop(inFile(timezoneLineProblem({}, path_, 0)));
    if (server.settingsKnown) {
        if (const QString problem = timezoneLineProblem(
                server.settings, configFile.isEmpty() ? path_ : configFile, line, text.includeLineNumbers());
            !problem.isEmpty())
            return stop(inFile(problem));
    }

    const qsizetype cut = path_.lastIndexOf(QChar(host.paths().delimiter()));
    const auto free = host.files().freeSpace(path_.left(cut + 1).toStdU16String());
    // A server stopped on a full disk could not start again: room for its first WAL segment too. The
    // setting exists on every version (8 kB blocks before 11, bytes from 11).
    std::uint64_t walSegment = DefaultWalSegment;
    try {
        const auto query = services::openQuery(
            QStringLiteral("select setting, unit from pg_settings where name = 'wal_segment_size'"));
        walSegment = walSegmentBytes(query->fieldAsString(QStringLiteral("setting")),
                                     query->fieldAsString(QStringLiteral("unit")));
    } catch (const std::exception&) {
        // not known: the default size
    }
    const std::uint64_t needed = spaceNeededFor(static_cast<std::uint64_t>(original_.size()), walSegment);
    if (free && *free < needed)
        return stop(
            QStringLiteral("o disco da pasta \"%1\" tem %2 KB livres, e o ajuste precisa de %3 KB para "
                           "as cópias do arquivo de configuração e para o que o servidor grava ao "
                           "iniciar. Libere espaço antes.")
                .arg(path_.left(cut))
                .arg(*free / 1024)
                .arg((needed + 1023) / 1024));
    return true;
}

// With the forecast on, the trials begin at the first candidate the server says may agree; when none
// may, nothing is touched.
bool AlignmentWorker::forecast() {
    applyBy_ = ApplyBy::Restart;
    if (!t_.previsao)
        return true;
    const auto first = firstCandidateThatMayAgree();
    if (!first)
        return false;
    *t_.fusoHorario = *first;
    return true;
}

// The command's warning, once the run knows what it will do: the database restarted (every connection
// closed), or only its configuration reloaded. A run that changes nothing has said so instead.
void AlignmentWorker::warn() {
    if (!t_.warnFirst)
        return;
    const QString text = applyBy_ == ApplyBy::Reload ? AvisoRecarga : AvisoConexoesEncerradas;
    handOver([text] { dialogs().showMessage(Informacao, text, MessageIcon::Information); });
}

namespace {

// The running server's answers, from the program's connection.
class ConnectionZoneAnswers : public ServerZoneAnswers {
public:
    QString bootValue() override {
        // boot_val exists from 8.4 on: "unknown" before 9.2 (the zone of the server's environment), "GMT"
        // after.
        try {
            return services::openQuery(
                       QStringLiteral("select boot_val from pg_settings where name = 'TimeZone'"))
                ->fieldAsString(QStringLiteral("boot_val"));
        } catch (const std::exception&) {
            return {}; // not known: the commented line is then one that may agree
        }
    }
    std::optional<int> offsetUnder(const QString& setting) override { return app::offsetUnder(setting); }
};

} // namespace

// The server is asked, candidate by candidate in their order, which offset its clock would have; the
// first that may agree with the machine is the one tried for real. When none may, nothing is touched.
std::optional<TFusoHorario> AlignmentWorker::firstCandidateThatMayAgree() {
    platform::Host& host = *t_.host;
    const int machine = machineOffsetSeconds(host);
    ConnectionZoneAnswers server;
    if (const auto choice =
            forecastCandidate(*t_.fusoHorario, t_.service == ServicoPGSQL96, t_.reload, machine, server)) {
        applyBy_ = choice->by;
        return choice->fuso;
    }
    const QString line = timezoneLineForOffset(machine);
    refuse(QStringLiteral("Nenhum fuso horário da lista do programa deixa o horário do banco de dados igual ao "
                          "do micro. O banco de dados não foi alterado."),
           QStringLiteral("Nenhuma das configurações de fuso horário que este programa sabe testar deixa o "
                          "horário do banco de dados igual ao do micro. A linha que deixaria é %1, no arquivo "
                          "\"%2\". O banco de dados não foi alterado: o serviço não foi parado e o arquivo "
                          "não foi reescrito.")
               .arg(line, path_));
    return std::nullopt;
}

// The original file and the journal of the run, before anything is stopped: a run ended from outside
// is put back at the next start of the program. When they cannot be written, the run is refused.
bool AlignmentWorker::backupAndJournal() {
    try {
        AlignmentJournal journal;
        journal.service = t_.service;
        journal.computer = t_.computer;
        journal.originalLine = ServerConfigText(original_).timezoneLine();
        const platform::SystemTime utc = t_.host->clock().systemTime();
        journal.moment =
            QDateTime(QDate(utc.year, utc.month, utc.day), QTime(utc.hour, utc.minute, utc.second), Qt::UTC)
                .toString(Qt::ISODate);
        journal.process = t_.host->processes().currentProcessId();
        journal.started = t_.host->processes().processStartTime(journal.process).value_or(0);
        journal.reload = applyBy_ == ApplyBy::Reload;
        const QByteArray text = journal.text();
        handOver([this, text] {
            platform::Host& host = *t_.host;
            removeStrayCopies(host, path_, host.paths().delimiter());
            // A copy of the file itself, so that it carries the file's owner and rights (its security
            // descriptor on Windows), which renaming it back gives the file again.
            const auto copy = backupPath(path_).toStdU16String();
            if (!host.files().copyFile(path_.toStdU16String(), copy))
                throw Error(QStringLiteral("a cópia \"%1\" não pôde ser gravada (%2)")
                                .arg(backupPath(path_), lastErrorText(host)));
            if (host.files().readFile(copy) != original_.toStdString()) {
                host.files().deleteFile(copy);
                throw Error(QStringLiteral("o arquivo \"%1\" foi alterado durante as verificações; execute o "
                                           "comando novamente")
                                .arg(path_));
            }
            if (!host.files().replaceFile(journalPath(path_).toStdU16String(), text.toStdString())) {
                const QString why = lastErrorText(host);
                host.files().deleteFile(backupPath(path_).toStdU16String());
                throw Error(QStringLiteral("o registro \"%1\" não pôde ser gravado (%2)")
                                .arg(journalPath(path_), why));
            }
            journalWritten_ = true;
        });
    } catch (const Error& error) {
        return refuseToStart(QStringLiteral("O ajuste não foi iniciado: nada foi alterado."),
                             error.message() + u'.');
    }
    return true;
}

// The forecast's candidate by a reload: its line written, the server asked to re-read its configuration,
// and the zone and the clocks confirmed from a new session. Nothing is stopped and no connection closed.
// True when the clocks agree (the run has ended); otherwise the reason is said and the run goes on with
// the one restart, from the same candidate.
bool AlignmentWorker::reloadAgrees() {
    const TFusoHorario fuso = *t_.fusoHorario;
    try {
        handOver([this] {
            t_.button->setEnabled(false);
            showNotice(QStringLiteral("Ajustando configurações dos arquivos auxiliares... Aguarde"));
        });
        writeCandidateLine(fuso);
    } catch (const std::exception& failure) {
        counts_.failure = userMessage(failure);
        restore();
        return true;
    }
    if (t_.beforeReload)
        t_.beforeReload();
    whyRestarted_ = reloadFailure();
    if (whyRestarted_.isEmpty()) {
        endJournal();
        handOver([this] { t_.button->setEnabled(true); });
        return true;
    }
    refuse(QStringLiteral("Reiniciando o banco de dados: %1.").arg(whyRestarted_),
           QStringLiteral(
               "O fuso horário do banco de dados não pôde ser alterado sem reiniciá-lo: %1. O serviço "
               "do banco de dados será reiniciado, e todas as conexões ativas do banco de dados serão "
               "encerradas.")
               .arg(whyRestarted_));
    return false;
}

// Asks the server to re-read its configuration, then a new session whether its zone now comes from the
// file's line and its clock agrees with the machine's. Empty when all holds; else why not, in words.
QString AlignmentWorker::reloadFailure() {
    try {
        reloadServerConfiguration();
    } catch (const std::exception& failure) {
        // Told apart by kind: a server that went away is not one that said no.
        return (kindOf(failure) == ErrorKind::ConnectionLost
                    ? QStringLiteral("a conexão com o banco de dados se perdeu ao pedir que recarregasse a "
                                     "configuração (%1)")
                    : QStringLiteral("o servidor recusou recarregar a configuração (%1)"))
            .arg(userMessage(failure).trimmed());
    }
    const auto* program = services::databaseConnection();
    if (!program)
        return services::noConnectionMessage();
    const int line = ServerConfigText(original_).timezoneLineNumber();
    // The server applies it a moment after it was asked: a new session is asked a few times, and the server
    // asked again before each (one that could not read the file yet reads it then).
    QString problem =
        QStringLiteral("depois de recarregada a configuração, nenhuma nova conexão com o banco de "
                       "dados pôde ser aberta");
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            if (attempt > 0) {
                QThread::msleep(300);
                reloadServerConfiguration();
            }
            services::DatabaseConnection fresh(program->settings());
            fresh.connect();
            const services::ResultSet setting = fresh.execute(QStringLiteral(
                "select source, sourcefile, sourceline from pg_settings where name = 'TimeZone'"));
            const auto value = [&](int column) { return setting.rows.at(0).at(column).value_or(QString()); };
            // The file and line are shown to superusers only; without them the source and the clocks say it.
            const bool fromTheLine =
                value(0) == QLatin1String("configuration file") &&
                (value(1).isEmpty() || (isServersFile(value(1)) && value(2).toInt() == line));
            if (!fromTheLine) {
                problem =
                    QStringLiteral("depois de recarregada a configuração, o fuso horário do banco de dados "
                                   "não veio da linha %1 do arquivo \"%2\" (veio de: %3 %4 %5)")
                        .arg(line)
                        .arg(path_, value(0), value(1), value(2))
                        .trimmed();
                continue;
            }
            services::Query clock(&fresh);
            clock.setSql(QStringLiteral("Select current_timestamp as datahora"));
            const QString before = machineHourAndMinute(*t_.host);
            clock.open();
            const QString database = hourAndMinute(clock.fieldAsDateTime(QStringLiteral("datahora")));
            const QString after = machineHourAndMinute(*t_.host);
            if (database == before || database == after)
                return {};
            problem = QStringLiteral("depois de recarregada a configuração, o horário do banco de dados (%1) "
                                     "continuou diferente do horário do micro (%2)")
                          .arg(database, after);
        } catch (const std::exception&) {
            // a session that could not be opened or asked: asked again
        }
    }
    return problem;
}

// The trials and, when a candidate agrees, the ending that keeps it: the journal and the copy go and the
// button comes back. False when the candidates ran out or a failure ended the trials, which restore()
// then tells.
bool AlignmentWorker::trialsAgree() {
    try {
        if (!trialLoop())
            return false;
        endJournal();
        handOver([this] { t_.button->setEnabled(true); });
        return true;
    } catch (const std::exception& failure) {
        counts_.failure = userMessage(failure);
    }
    return false;
}

// The candidates in their order, from the one the forecast chose, one after another with a pause
// between them, until the clocks agree. With the forecast on, a candidate that did not agree is followed
// only by one the server, asked again, says may agree (the machine's offset may have changed); when it
// says none, or could not be compared at all (a refused stop, a failed start), the trials end there and
// the original is put back, instead of a restart for every later line.
bool AlignmentWorker::trialLoop() {
    TFusoHorario& fuso = *t_.fusoHorario;
    const auto advance = [&] { fuso = static_cast<TFusoHorario>(static_cast<int>(fuso) + 1); };

    while (static_cast<int>(fuso) <= static_cast<int>(UltimoFusoHorario)) {
        if (skips(fuso)) {
            advance();
            continue;
        }
        const int compared = counts_.compared;
        if (tryCandidate(fuso))
            return true;
        if (t_.previsao) {
            if (counts_.compared == compared || fuso == UltimoFusoHorario)
                return false;
            ConnectionZoneAnswers server;
            const auto next = forecastCandidate(static_cast<TFusoHorario>(static_cast<int>(fuso) + 1),
                                                t_.service == ServicoPGSQL96, false,
                                                machineOffsetSeconds(*t_.host), server);
            if (!next) {
                counts_.noneMayAgree = true;
                return false;
            }
            fuso = next->fuso;
            continue;
        }
        advance();
        t_.pause(PausaEntreCandidatos);
    }
    return false;
}

// The forecast and the trials both pass over "unknown" on a 9.6 server.
bool AlignmentWorker::skips(TFusoHorario fuso) const {
    return fuso == TFusoHorario::fhUnknown && t_.service == ServicoPGSQL96;
}

// One candidate: the services stopped, its line written, the database started again and the clocks
// compared. True when they agree, the backup service then started again too.
bool AlignmentWorker::tryCandidate(TFusoHorario fuso) {
    platform::Host& host = *t_.host;
    const auto computer = t_.computer.toStdU16String();
    const auto service = t_.service.toStdU16String();
    // Stop preparation. The connection closes here, off the window's thread, which only shows it.
    handOver([this] {
        t_.button->setEnabled(false);
        t_.timer->stop();
        showNotice(QStringLiteral("Parando banco de dados... Aguarde"));
        t_.databaseLabel->clear();
        t_.databaseLabel->hide();
    });
    if (auto* connection = services::databaseConnection())
        connection->setConnected(false);
    services::serviceStop(host, computer, ServicoBackup.toStdU16String());
    if (!services::serviceStop(host, computer, service))
        return notCompared(counts_.stopsRefused,
                           QStringLiteral("Você não tem permissão para acessar essa opção. Entre em "
                                          "contato com o administrador do seu servidor"));
    handOver(
        [this] { showNotice(QStringLiteral("Ajustando configurações dos arquivos auxiliares... Aguarde")); });
    writeCandidateLine(fuso);
    handOver([this] { showNotice(QStringLiteral("Iniciando banco de dados... Aguarde")); });
    if (!services::serviceStart(host, computer, service))
        return notCompared(counts_.startsFailed,
                           QStringLiteral("Não foi possível iniciar o serviço do banco de dados, "
                                          "tente iniciar manualmente... Aguarde"));
    // Reconnect: the connect waits on the server here, the window's thread only shows it.
    reconnect();
    handOver([this] {
        t_.databaseLabel->show();
        t_.timer->start();
    });
    ++counts_.compared;
    if (!clocksAgree(host))
        return false;
    services::serviceStart(host, computer, ServicoBackup.toStdU16String());
    return true;
}

// A candidate the server could not be compared on: counted for the ending's words, and said now.
bool AlignmentWorker::notCompared(int& count, const QString& notice) {
    ++count;
    handOver([this, notice] { showNotice(notice); });
    return false;
}

// The file's first timezone line becomes the candidate's, written on the window's thread; a file without
// such a line is left as it is.
void AlignmentWorker::writeCandidateLine(TFusoHorario fuso) {
    const auto bytes = t_.host->files().readFile(path_.toStdU16String());
    if (!bytes)
        throw Error(fileFailure(path_, lastErrorText(*t_.host)));
    ServerConfigText text(QByteArray::fromStdString(*bytes));
    if (text.replaceTimezoneLine(linhaFusoHorario(fuso))) {
        const QByteArray changed = text.bytes();
        handOver([this, changed] { saveConfiguration(changed); });
    }
}

// Runs on the window's thread.
void AlignmentWorker::saveConfiguration(const QByteArray& bytes) {
    platform::Host& host = *t_.host;
    removeStrayCopies(host, path_, host.paths().delimiter());
    if (!host.files().replaceFile(path_.toStdU16String(), bytes.toStdString()))
        throw Error(fileFailure(path_, lastErrorText(host)));
    written_ = true;
    wroteAny_ = true;
}

// The server runs again on the agreeing line or on its original one: nothing is left to put back.
void AlignmentWorker::endJournal() {
    handOver([this] {
        platform::Host& host = *t_.host;
        host.files().deleteFile(journalPath(path_).toStdU16String());
        host.files().deleteFile(backupPath(path_).toStdU16String());
        journalWritten_ = false;
    });
}

// Leaves the server as it was before the run: its original file in force, the database and the
// backup service running, the window usable again. Each step is tried even when one before it failed.
void AlignmentWorker::restore() {
    platform::Host& host = *t_.host;
    const auto computer = t_.computer.toStdU16String();
    const auto service = t_.service.toStdU16String();
    QStringList problems;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& failure) {
            problems << userMessage(failure);
        }
    };

    attempt([&] {
        handOver([this, restoring = written_] {
            // The clock tick would take lbHorarioMicro back from the notices: it waits for the outcome.
            t_.timer->stop();
            if (restoring)
                showNotice(QStringLiteral("Restaurando a configuração original... Aguarde"));
        });
    });
    if (written_) {
        if (auto* connection = services::databaseConnection())
            connection->setConnected(false);
        // A server running on a candidate would keep it until restarted: stop it, put the file back, start
        // it.
        if (!services::serviceStop(host, computer, service))
            problems << QStringLiteral("o serviço do banco de dados não pôde ser parado e segue com o fuso "
                                       "horário em teste até ser reiniciado");
        attempt([&] {
            handOver([this] {
                platform::Host& h = *t_.host;
                if (!putOriginalFileBack(h, path_, original_))
                    throw Error(fileFailure(path_, lastErrorText(h)));
                written_ = false;
            });
        });
    }
    services::serviceStart(host, computer, service); // refused when it already runs
    bool databaseRuns = true;
    try {
        reconnect();
    } catch (const std::exception&) {
        databaseRuns = services::serviceRunning(host, computer, service);
    }
    services::serviceStart(host, computer, ServicoBackup.toStdU16String());
    if (problems.isEmpty() && databaseRuns && !written_)
        attempt([&] { endJournal(); });

    const QString outcome = outcomeText(problems, databaseRuns);
    attempt([&] {
        handOver([this, outcome, databaseRuns] {
            if (databaseRuns)
                t_.databaseLabel->show();
            t_.button->setEnabled(true);
            showNotice(outcome);
            // The clock tick takes the label back: it starts again once the box has been read.
            dialogs().showMessage(Informacao, outcome, MessageIcon::Information);
            t_.timer->start();
        });
    });
}

// The words of an ending without agreement: what happened, in counts, then what it left.
QString AlignmentWorker::outcomeText(const QStringList& problems, bool databaseRuns) const {
    QStringList happened;
    if (counts_.compared > 0)
        happened << QStringLiteral(
                        "%1 %2 com o serviço reiniciado, nenhum deixou o horário do banco de dados "
                        "igual ao do micro")
                        .arg(counts_.compared)
                        .arg(counts_.compared == 1 ? QStringLiteral("fuso horário comparado")
                                                   : QStringLiteral("fusos horários comparados"));
    if (counts_.stopsRefused > 0)
        happened << QStringLiteral("o serviço do banco de dados recusou %1 %2")
                        .arg(counts_.stopsRefused)
                        .arg(counts_.stopsRefused == 1 ? QStringLiteral("parada")
                                                       : QStringLiteral("paradas"));
    if (counts_.startsFailed > 0)
        happened << QStringLiteral("o serviço do banco de dados não iniciou %1 %2")
                        .arg(counts_.startsFailed)
                        .arg(counts_.startsFailed == 1 ? QStringLiteral("vez") : QStringLiteral("vezes"));
    if (!whyRestarted_.isEmpty())
        happened << QStringLiteral("reiniciado porque %1").arg(whyRestarted_);
    if (counts_.noneMayAgree)
        happened << QStringLiteral(
            "perguntado de novo, o servidor não indicou outro fuso horário que deixe o "
            "horário do banco de dados igual ao do micro");
    if (!counts_.failure.isEmpty())
        happened << counts_.failure;
    QString left;
    if (!problems.isEmpty())
        left = QStringLiteral("A configuração original não pôde ser restaurada por completo: %1.")
                   .arg(joinClauses(problems));
    else if (!wroteAny_)
        left = QStringLiteral("Nenhum fuso horário foi testado e nada foi alterado.");
    else
        left = QStringLiteral("A configuração original foi restaurada.");
    if (!databaseRuns)
        left += QStringLiteral(" O serviço do banco de dados \"%1\" está parado: inicie-o manualmente.")
                    .arg(t_.service);
    return QStringLiteral("O fuso horário do banco de dados não foi ajustado (%1). %2")
        .arg(joinClauses(happened), left);
}

} // namespace relogio::app
