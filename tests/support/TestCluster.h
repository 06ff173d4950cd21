#pragma once

#include "Database.h"

#include <QString>

namespace relogio::testing {

/// The PostgreSQL cluster the database tests and the bench run against, as scripts/test (or bench/run)
/// names it in RELOGIO_TEST_PG*: read from the environment here and nowhere else.
struct TestCluster {
    QString host;
    int port = 0;
    QString user;         ///< a superuser
    QString password;     ///< the superuser's
    QString passwordFile; ///< a password file in libpq's format for the superuser
    // (Kept free of GoogleTest, so that the bench can use it too.)

    /// The cluster the environment names; what it leaves out stays empty (the port 0).
    static TestCluster fromEnvironment() {
        TestCluster cluster;
        cluster.host = qEnvironmentVariable("RELOGIO_TEST_PGHOST");
        cluster.port = qEnvironmentVariableIntValue("RELOGIO_TEST_PGPORT");
        cluster.user = qEnvironmentVariable("RELOGIO_TEST_PGUSER");
        cluster.password = qEnvironmentVariable("RELOGIO_TEST_PGPASSWORD");
        cluster.passwordFile = qEnvironmentVariable("RELOGIO_TEST_PGPASSFILE");
        return cluster;
    }

    /// Whether the environment named a cluster to reach: its host, port and user.
    bool named() const { return !host.isEmpty() && port != 0 && !user.isEmpty(); }

    /// The settings that reach `database` on the cluster as the superuser, through `toPort` when it
    /// is given (a proxy in front of the cluster).
    services::ConnectionSettings clusterSettings(const QString& database = QStringLiteral("control"),
                                                 int toPort = 0) const {
        services::ConnectionSettings s;
        s.host = host;
        s.port = toPort != 0 ? toPort : port;
        s.user = user;
        s.password = password;
        s.database = database;
        return s;
    }
};

} // namespace relogio::testing
