// The texts the program says in more than one place, named once.
#pragma once

#include "Host.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The texts the program says in more than one place, each written once so that the places cannot drift
// apart.
namespace relogio::app {

/// The caption of the program's information boxes.
inline const QString Informacao = QStringLiteral("Informação");

/// The window's warning and the box before an alignment run: what the command does to the database.
inline const QString AvisoConexoesEncerradas =
    QStringLiteral("AO EXECUTAR ESTE COMANDO, TODAS AS CONEXÕES ATIVAS DO BANCO DE DADOS SERÃO ENCERRADAS.");

/// The clock labels' captions, shown alone until the first tick and followed by a blank and the time.
inline const QString HorarioMicro = QStringLiteral("Horário do micro:");
inline const QString HorarioBanco = QStringLiteral("Horário do banco de dados:");

/// A file that could not be read or written, and why: "<path>: <reason>".
QString fileFailure(const QString& path, const QString& reason);

/// The clauses of one sentence, between semicolons.
QString joinClauses(const QStringList& clauses);

/// The host's text for an error code.
QString errorText(platform::Host& host, std::uint32_t code);
/// The host's text for the last error of the calling thread.
QString lastErrorText(platform::Host& host);

} // namespace relogio::app
