// The window tests' fixture: an emulated host, a database and recorded boxes.
#pragma once

#include "Connection.h"
#include "Host.h"
#include "TestDatabase.h"
#include "TestHost.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace relogio::testing {

/// A program folder of its own (relogio.exe's place, with or without config.ini) and an emulated host
/// whose files the test writes before asking for the host.
class AppTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        QDir(folder.path()).mkpath(QStringLiteral("host"));
    }
    void TearDown() override {
        services::releaseDatabaseConnectionForTests();
        services::setHost(nullptr);
    }

    QString hostFile(const QString& name) const { return QDir(folder.path()).filePath("host/" + name); }
    QString configPath() const { return QDir(folder.path()).filePath(QStringLiteral("config.ini")); }

    void writeHostFile(const QString& name, const QByteArray& content) { writeFile("host/" + name, content); }

    /// The registry of the host: the header and the given keys.
    void writeRegistry(const QByteArray& keys) {
        writeHostFile(QStringLiteral("registry.reg"), "Windows Registry Editor Version 5.00\r\n\r\n" + keys);
    }
    /// The machine's zone, by the standard-time name the system reports.
    void writeClock(const QByteArray& standardName) {
        writeHostFile(QStringLiteral("clock.ini"), "[TimeZone]\nStandardName=" + standardName + "\n");
    }
    /// config.ini beside the program, pointing at the test cluster; the password is in a password file of
    /// its own that fits any port, so that a proxy in front of the cluster is reached the same way.
    void writeConfig(const QString& database = QStringLiteral("control")) {
        const QString passwords =
            writeFile(QStringLiteral("senha.pgpass"), ("*:*:*:" + user + ":" + password + "\n").toUtf8());
        QFile::setPermissions(passwords, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(QStringLiteral("config.ini"),
                  QStringLiteral("[Comunicacao]\r\nHost=%1\r\nPorta=%2\r\nNomeBase=%3\r\nEncoding=UTF8\r\n"
                                 "ArquivoSenha=senha.pgpass\r\n")
                      .arg(host)
                      .arg(port)
                      .arg(database)
                      .toUtf8());
    }
    /// The same, at another port (a proxy in front of the cluster).
    void writeConfigAtPort(int otherPort) {
        const int kept = port;
        port = otherPort;
        writeConfig();
        port = kept;
    }

    /// The host, built from the files written so far, given to the services layer.
    platform::Host& makeHost() {
        testHost = std::make_unique<platform::Host>(emulatedHostWithProgramFile(
            hostFile(QString()).toStdString(), QDir(folder.path()).filePath("relogio.exe").toStdString()));
        services::setHost(testHost.get());
        return *testHost;
    }

    std::unique_ptr<platform::Host> testHost;
};

/// One zone key of the registry in the export format.
struct ZoneKey {
    QByteArray name;
    std::optional<std::int32_t> bias;   ///< nothing: no "TZI" value
    std::optional<QByteArray> display;  ///< nothing: no "Display" value
    std::optional<QByteArray> standard; ///< nothing: no "Std" value
    QByteArray extra = {};              ///< further value lines
    QByteArray path = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

    QByteArray text() const {
        QByteArray out = "[HKEY_LOCAL_MACHINE\\" + path + "\\" + name + "]\r\n";
        if (display)
            out += "\"Display\"=\"" + *display + "\"\r\n";
        if (standard)
            out += "\"Std\"=\"" + *standard + "\"\r\n";
        if (bias) {
            const auto b = static_cast<std::uint32_t>(*bias);
            out += "\"TZI\"=hex:" + QByteArray::number(b & 0xff, 16) + "," +
                   QByteArray::number((b >> 8) & 0xff, 16) + "," + QByteArray::number((b >> 16) & 0xff, 16) +
                   "," + QByteArray::number(b >> 24, 16);
            for (int i = 4; i < 44; ++i)
                out += ",00";
            out += "\r\n";
        }
        return out + extra + "\r\n";
    }
};

inline QByteArray
zoneList(const std::vector<ZoneKey>& zones,
         const QByteArray& path = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones") {
    QByteArray out = "[HKEY_LOCAL_MACHINE\\" + path + "]\r\n\r\n";
    for (const ZoneKey& zone : zones)
        out += zone.text();
    return out;
}

} // namespace relogio::testing
