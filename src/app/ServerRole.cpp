// What this computer is to the database.
#include "ServerRole.h"

#include "QueryHelpers.h"
#include "ServiceControl.h"

namespace relogio::app {

// Only the exact text "90" gives the 9.0 service; any other version text, empty included, gives
// the 9.6 one.
QString databaseServiceName(const QString& version) {
    return version == QLatin1String("90") ? ServicoPGSQL90 : ServicoPGSQL96;
}

ServerRole detectServerRole(platform::Host& host) {
    ServerRole role;
    role.servicoPGSQL = databaseServiceName(services::serverVersion());
    // A missing COMPUTERNAME leaves the name empty, and that empty name is still handed to the
    // service question below.
    role.computador = QString::fromStdU16String(host.environment().variable(u"COMPUTERNAME").value_or(u""));
    role.servidor =
        services::serviceExists(host, role.computador.toStdU16String(), role.servicoPGSQL.toStdU16String());
    return role;
}

} // namespace relogio::app
