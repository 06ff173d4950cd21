// The PostgreSQL cluster the database tests and the bench use, as RELOGIO_TEST_PG* name it.
#pragma once

#include "Database.h"

#include <QString>

namespace relogio::testing {

/// The PostgreSQL cluster the database tests and the bench run against, as scripts/test (or bench/run)
/// names it in RELOGIO_TEST_PG*: read from the environment here and nowhere else. A test that runs on
/// the second server (RELOGIO_TEST_SERVER=10, the pg10.* tests) gets that server's port, password file
/// and programs; host, user and password are the same on both.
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
        cluster.user = qEnvironmentVariable("RELOGIO_TEST_PGUSER");
        cluster.password = qEnvironmentVariable("RELOGIO_TEST_PGPASSWORD");
        if (onPostgres10()) {
            cluster.port = qEnvironmentVariableIntValue("RELOGIO_TEST_PG10_PORT");
            cluster.passwordFile = qEnvironmentVariable("RELOGIO_TEST_PG10_PASSFILE");
        } else {
            cluster.port = qEnvironmentVariableIntValue("RELOGIO_TEST_PGPORT");
            cluster.passwordFile = qEnvironmentVariable("RELOGIO_TEST_PGPASSFILE");
        }
        return cluster;
    }

    /// Whether this test runs against the second server, PostgreSQL 10.
    static bool onPostgres10() { return qEnvironmentVariable("RELOGIO_TEST_SERVER") == QLatin1String("10"); }

    /// The major version of the server the test runs against, as `serverVersion` gives it.
    static QString serverMajorVersion() {
        return onPostgres10() ? QStringLiteral("10") : QStringLiteral("15");
    }

    /// The folder of that server's programs (initdb, pg_ctl, postgres), for clusters a test makes itself.
    static QString serverPrograms() {
        return onPostgres10() ? qEnvironmentVariable("RELOGIO_TEST_PG10_BIN")
                              : QStringLiteral("/usr/lib/postgresql/15/bin");
    }

    /// psql, which speaks to both servers (the second one ships no client).
    static QString psql() { return QStringLiteral("/usr/lib/postgresql/15/bin/psql"); }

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
