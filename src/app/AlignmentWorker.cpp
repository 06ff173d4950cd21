#include "AlignmentWorker.h"

#include "Connection.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "Error.h"
#include "QueryHelpers.h"
#include "ServerConfigFile.h"
#include "ServiceControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace relogio::app {
namespace {

const QString Informacao = QStringLiteral("Informação");

QString hourAndMinute(TDateTime value) {
    return formatDateTime(QStringLiteral("hh:nn"), value);
}

QString machineHourAndMinute(platform::Host& host) {
    const platform::SystemTime now = host.clock().localTime();
    return hourAndMinute(fromTime(QTime(now.hour, now.minute, now.second, now.milliseconds)));
}

QString lastErrorText(platform::Host& host) {
    return QString::fromStdU16String(host.errors().errorText(host.errors().lastError()));
}

void reconnect() {
    auto* connection = services::databaseConnection();
    if (!connection)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    connection->setConnected(true);
}

std::function<void(int)>& processEnd() {
    static std::function<void(int)> end = [](int code) { QCoreApplication::exit(code); };
    return end;
}

} // namespace

QString timezoneOverride(const QString& source, const QString& sourceFile) {
    // What postgresql.conf wins over: the built-in default, and the zone a server before 9.2 takes from
    // the system when the file leaves it unset (shown as "environment variable").
    if (source.isEmpty() || source == QLatin1String("default") ||
        source == QLatin1String("environment variable"))
        return {};
    if (source != QLatin1String("configuration file"))
        return source;
    // The file that sets it, when the server tells (to superusers): ALTER SYSTEM writes
    // postgresql.auto.conf, which is read after postgresql.conf and wins over it.
    const QString fileName =
        sourceFile.mid(std::max(sourceFile.lastIndexOf(u'/'), sourceFile.lastIndexOf(u'\\')) + 1);
    if (sourceFile.isEmpty() || fileName.compare(QLatin1String("postgresql.conf"), Qt::CaseInsensitive) == 0)
        return {};
    return sourceFile;
}

bool clocksAgree(platform::Host& host) {
    const QString before = machineHourAndMinute(host);
    const QString database = hourAndMinute(services::databaseNow());
    const QString after = machineHourAndMinute(host);
    return database == before || database == after;
}

void endProcess(int code) {
    processEnd()(code);
}

void setProcessEnd(std::function<void(int)> end) {
    processEnd() = end ? std::move(end) : [](int code) { QCoreApplication::exit(code); };
}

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

void AlignmentWorker::run() {
    if (!timezoneComesFromTheFile())
        return;
    QString reason;
    try {
        if (tryCandidates()) {
            handOver([this] { t_.button->setEnabled(true); });
            return;
        }
        reason = QStringLiteral("nenhum dos fusos horários testados deixou o horário do banco de dados igual "
                                "ao do micro");
    } catch (const Error& error) {
        reason = error.message();
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    restore(reason);
}

// A time zone set for the database, for a role or for the session overrides postgresql.conf: rewriting
// the file could never move the database clock, and the server would be stopped 41 times for nothing.
bool AlignmentWorker::timezoneComesFromTheFile() {
    QString source;
    QString file;
    try {
        auto query = services::openQuery(
            QStringLiteral("select source, sourcefile from pg_settings where name = 'TimeZone'"));
        source = query->fieldAsString(QStringLiteral("source"));
        file = query->fieldAsString(QStringLiteral("sourcefile"));
    } catch (const std::exception&) {
        return true; // nothing known against the file: the trial decides
    }
    const QString where = timezoneOverride(source, file);
    if (where.isEmpty())
        return true;
    handOver([this, where] {
        // The clock tick would take the label back at once: it waits until the box has been read.
        t_.timer->stop();
        showNotice(
            QStringLiteral("O fuso horário do banco de dados é definido em \"%1\", não no postgresql.conf. "
                           "Nada foi alterado.")
                .arg(where));
        dialogs().showMessage(
            Informacao,
            QStringLiteral(
                "O fuso horário do banco de dados vem de \"%1\" (pg_settings), que prevalece sobre "
                "o arquivo postgresql.conf: alterar o arquivo não mudaria o horário do banco de "
                "dados. Remova essa definição (por exemplo, ALTER DATABASE <banco> RESET timezone, "
                "ALTER ROLE <usuário> RESET timezone ou ALTER SYSTEM RESET timezone) e execute o "
                "comando novamente. O serviço do banco de dados não foi parado e nada foi "
                "alterado.")
                .arg(where),
            MessageIcon::Information);
        t_.timer->start();
    });
    return false;
}

bool AlignmentWorker::tryCandidates() {
    platform::Host& host = *t_.host;
    const auto computer = t_.computer.toStdU16String();
    const auto service = t_.service.toStdU16String();
    TFusoHorario& fuso = *t_.fusoHorario;
    const auto advance = [&] { fuso = static_cast<TFusoHorario>(static_cast<int>(fuso) + 1); };

    while (static_cast<int>(fuso) <= static_cast<int>(UltimoFusoHorario)) {
        if (fuso == TFusoHorario::fhUnknown && t_.service == QLatin1String("pgsql-9.6")) {
            advance();
            continue;
        }
        handOver([this] {
            t_.button->setEnabled(false);
            t_.timer->stop();
            showNotice(QStringLiteral("Parando banco de dados... Aguarde"));
            t_.databaseLabel->clear();
            t_.databaseLabel->hide();
            if (auto* connection = services::databaseConnection())
                connection->setConnected(false);
        });
        services::serviceStop(host, computer, ServicoBackup.toStdU16String());
        if (!services::serviceStop(host, computer, service)) {
            handOver([this] {
                showNotice(QStringLiteral("Você não tem permissão para acessar essa opção. Entre em "
                                          "contato com o administrador do seu servidor"));
            });
        } else {
            handOver([this] {
                showNotice(QStringLiteral("Ajustando configurações dos arquivos auxiliares... Aguarde"));
            });
            path_ = serverConfigFilePathOfProgram(host.paths().programFilePath(), host.paths().delimiter());
            const auto bytes = host.files().readFile(path_.toStdU16String());
            if (!bytes)
                throw Error(QStringLiteral("%1: %2").arg(path_, lastErrorText(host)));
            const QByteArray read = QByteArray::fromStdString(*bytes);
            if (!written_)
                original_ = read;
            ServerConfigText text(read);
            if (text.replaceTimezoneLine(linhaFusoHorario(fuso))) {
                const QByteArray changed = text.bytes();
                handOver([this, changed] { saveConfiguration(changed); });
            }
            handOver([this] { showNotice(QStringLiteral("Iniciando banco de dados... Aguarde")); });
            if (!services::serviceStart(host, computer, service)) {
                handOver([this] {
                    showNotice(QStringLiteral("Não foi possível iniciar o serviço do banco de dados, "
                                              "tente iniciar manualmente... Aguarde"));
                });
            } else {
                handOver([this] {
                    reconnect();
                    t_.databaseLabel->show();
                    t_.timer->start();
                });
                if (clocksAgree(host)) {
                    services::serviceStart(host, computer, ServicoBackup.toStdU16String());
                    return true;
                }
            }
        }
        advance();
        t_.pause(PausaEntreCandidatos);
    }
    return false;
}

// Runs on the window's thread. The copy beside the file keeps the setting the server had before this
// run, for whoever must put it back by hand after a crash of this program.
void AlignmentWorker::saveConfiguration(const QByteArray& bytes) {
    platform::Host& host = *t_.host;
    const auto path = path_.toStdU16String();
    if (!backupMade_) {
        if (!host.files().copyFile(path, (path_ + QStringLiteral(".relogio.bak")).toStdU16String()))
            throw Error(QStringLiteral("%1.relogio.bak: %2").arg(path_, lastErrorText(host)));
        backupMade_ = true;
    }
    if (!host.files().replaceFile(path, bytes.toStdString()))
        throw Error(QStringLiteral("%1: %2").arg(path_, lastErrorText(host)));
    written_ = true;
}

// Leaves the server as it was before the run: its original setting in force, the database and the
// backup service running, the window usable again. Each step is tried even when one before it failed.
void AlignmentWorker::restore(const QString& reason) {
    platform::Host& host = *t_.host;
    const auto computer = t_.computer.toStdU16String();
    const auto service = t_.service.toStdU16String();
    QStringList problems;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const Error& error) {
            problems << error.message();
        } catch (const std::exception& error) {
            problems << QString::fromUtf8(error.what());
        }
    };

    attempt([&] {
        handOver([this] {
            // The clock tick would take lbHorarioMicro back from the notices: it waits for the outcome.
            t_.timer->stop();
            showNotice(QStringLiteral("Restaurando a configuração original... Aguarde"));
            if (auto* connection = services::databaseConnection())
                connection->setConnected(false);
        });
    });
    if (written_) {
        // A server running on a candidate would keep it until restarted: stop it, put the line back, start
        // it.
        if (!services::serviceStop(host, computer, service))
            problems << QStringLiteral("o serviço do banco de dados não pôde ser parado e segue com o fuso "
                                       "horário em teste até ser reiniciado");
        const QByteArray original = original_;
        attempt([&] {
            handOver([this, original] {
                if (!t_.host->files().replaceFile(path_.toStdU16String(), original.toStdString()))
                    throw Error(QStringLiteral("%1: %2").arg(path_, lastErrorText(*t_.host)));
                written_ = false;
            });
        });
    }
    services::serviceStart(host, computer, service); // refused when it already runs
    attempt([&] { handOver([] { reconnect(); }); });
    services::serviceStart(host, computer, ServicoBackup.toStdU16String());

    const QString outcome =
        problems.isEmpty()
            ? QStringLiteral(
                  "O fuso horário do banco de dados não foi ajustado (%1). A configuração original "
                  "foi restaurada.")
                  .arg(reason)
            : QStringLiteral(
                  "O fuso horário do banco de dados não foi ajustado (%1), e a configuração original "
                  "não pôde ser restaurada por completo: %2")
                  .arg(reason, problems.join(QStringLiteral("; ")));
    attempt([&] {
        handOver([this, outcome] {
            t_.databaseLabel->show();
            t_.button->setEnabled(true);
            showNotice(outcome);
            // The clock tick takes the label back: it starts again once the box has been read.
            dialogs().showMessage(Informacao, outcome, MessageIcon::Information);
            t_.timer->start();
        });
    });
}

} // namespace relogio::app
