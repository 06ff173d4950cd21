// The database tests' fixture over the test cluster; without one they fail and say how to start it.
#pragma once

#include "Database.h"
#include "TestCluster.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace relogio::testing {

/// Base of the tests that need the PostgreSQL cluster started by scripts/test. Without it they fail,
/// saying how to run them; they never skip.
class DatabaseTest : public ::testing::Test, protected TestCluster {
protected:
    DatabaseTest() : TestCluster(TestCluster::fromEnvironment()) {}

    void SetUp() override {
        ASSERT_TRUE(named())
            << "No test PostgreSQL cluster: run these tests through scripts/test (for example: scripts/test "
               "-L db), "
               "which starts one and sets RELOGIO_TEST_PG*.";
        ASSERT_TRUE(folder.isValid());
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

    QTemporaryDir folder;
};

} // namespace relogio::testing
