// What this computer is to the database (server or workstation), and the services' names.
#pragma once

#include "Host.h"

#include <QString>

namespace relogio::app {

/// What this computer is to the database: the name of the database's Windows service, the computer's
/// name, and whether that service is installed here (the server) or not (a workstation).
struct ServerRole {
    QString servicoPGSQL;
    QString computador;
    bool servidor = false;
};

/// The database's Windows services: version 9.0 and every later one.
inline const QString ServicoPGSQL90 = QStringLiteral("pgsql-9.0");
inline const QString ServicoPGSQL96 = QStringLiteral("pgsql-9.6");
/// The backup service, stopped while the database is and started again after it.
inline const QString ServicoBackup = QStringLiteral("SrvBackupKelo");

/// The Windows service of a server whose version text is `version`: "pgsql-9.0" for exactly "90",
/// "pgsql-9.6" for any other text.
QString databaseServiceName(const QString& version);

/// Asks the database for its version, the host for "COMPUTERNAME" and the service manager of that
/// computer for the service, in this order. Raises the version query's Error; the service question
/// never fails (a failure counts as no service).
ServerRole detectServerRole(platform::Host& host);

} // namespace relogio::app
