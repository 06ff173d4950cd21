// connectDatabase and the program's one database connection, opened from config.ini.
#pragma once

#include "Database.h"
#include "Host.h"

#include <QString>

namespace relogio::services {

/// Opens the program's one database connection on the first call and keeps it; later calls return true
/// at once. Settings come from section "Comunicacao" of the configuration file (empty path: "config.ini"
/// beside the program) where present, else from the arguments; with useGivenValues the arguments win and
/// the file gives only the client encoding. Raises Error on every failure; a failed connect leaves no
/// connection behind.
bool connectDatabase(const QString& configFile, const QString& database, const QString& host, int port,
                     const QString& user, const QString& password, bool useGivenValues);

/// The one database connection, or nullptr before the first successful connect.
DatabaseConnection* databaseConnection();

/// The full path of the configuration file used when none is given.
QString defaultConfigFile();

/// Gives the services layer the host it works on, once at start-up (tests hand in another); the program's
/// folder, where the default configuration file lies, is the host's. The host must outlive its use.
void setHost(platform::Host* host);

/// Frees the connection; only for tests, which need a fresh start.
void releaseDatabaseConnectionForTests();

} // namespace relogio::services
