#pragma once

#include "Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace relogio::testing {

/// Base of the tests that need the PostgreSQL cluster started by scripts/test. Without it they fail,
/// saying how to run them; they never skip.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = qEnvironmentVariable("RELOGIO_TEST_PGHOST");
        port = qEnvironmentVariableIntValue("RELOGIO_TEST_PGPORT");
        user = qEnvironmentVariable("RELOGIO_TEST_PGUSER");
        password = qEnvironmentVariable("RELOGIO_TEST_PGPASSWORD");
        passwordFile = qEnvironmentVariable("RELOGIO_TEST_PGPASSFILE");
        ASSERT_FALSE(host.isEmpty() || port == 0 || user.isEmpty())
            << "No test PostgreSQL cluster: run these tests through scripts/test (for example: scripts/test "
               "-L db), "
               "which starts one and sets RELOGIO_TEST_PG*.";
        ASSERT_TRUE(folder.isValid());
    }

    /// The settings that reach `database` on the test cluster as the superuser, through `toPort` when it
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

    /// Runs SQL as the superuser on a connection of its own.
    void admin(const QString& sql, const QString& database = QStringLiteral("postgres")) {
        services::ConnectionSettings s = clusterSettings(database);
        s.clientCharset = QStringLiteral("UTF8");
        services::DatabaseConnection c(s);
        c.connect();
        c.execute(sql);
    }

    /// Writes a file into the test's folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = QDir(folder.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QString host;
    int port = 0;
    QString user;
    QString password;
    QString passwordFile;
    QTemporaryDir folder;
};

} // namespace relogio::testing
