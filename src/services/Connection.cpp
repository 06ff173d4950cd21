#include "Connection.h"

#include "Error.h"
#include "IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace relogio::services {

namespace {
const QString Section = QStringLiteral("Comunicacao");

std::unique_ptr<DatabaseConnection> connection;
platform::Host* servicesHost = nullptr;

// Upper-cases the ASCII letters only, so no locale rule changes another character of an encoding name.
QString asciiUpper(QString text) {
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}
} // namespace

void setHost(platform::Host* host) {
    servicesHost = host;
}

platform::Host* host() {
    return servicesHost;
}

QString defaultConfigFile() {
    if (!servicesHost)
        throw Error(QStringLiteral("The services layer was given no host"));
    const QString program = QString::fromStdU16String(servicesHost->paths().programFilePath());
    QString folder = QDir::toNativeSeparators(QFileInfo(program).absolutePath()).trimmed();
    // A root folder ("/", "C:\") already ends in its delimiter.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + QStringLiteral("config.ini");
}

DatabaseConnection* databaseConnection() {
    return connection.get();
}

void releaseDatabaseConnectionForTests() {
    connection.reset();
}

bool connectDatabase(const QString& configFile, const QString& database, const QString& host, int port,
                     const QString& user, const QString& password, bool useGivenValues) {
    if (connection)
        return true;

    const QString path = configFile.isEmpty() ? defaultConfigFile() : configFile;
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Arquivo de inicialização não encontrado. Verifique!!! ") + path);

    const IniFile ini(path);
    ConnectionSettings settings;
    settings.user = user;
    settings.clientCharset =
        asciiUpper(ini.readString(Section, QStringLiteral("Encoding"), QStringLiteral("WIN1252")));
    if (useGivenValues) {
        settings.host = host;
        settings.port = port;
        settings.database = database;
        settings.password = password;
    } else {
        settings.host = ini.readString(Section, QStringLiteral("Host"), host);
        settings.port = ini.readInteger(Section, QStringLiteral("Porta"), port);
        settings.database = ini.readString(Section, QStringLiteral("NomeBase"), database);
        // The password is never kept in config.ini: the file may name a password file in libpq's format.
        const QString passwordFile = ini.readString(Section, QStringLiteral("ArquivoSenha"), QString());
        if (passwordFile.isEmpty()) {
            settings.password = password;
        } else {
            settings.passwordFile = QFileInfo(QFileInfo(path).absoluteDir(), passwordFile).absoluteFilePath();
        }
    }
    // Kept only once it is open: a failed connect leaves nothing behind to free.
    auto opened = std::make_unique<DatabaseConnection>(settings);
    try {
        opened->connect();
    } catch (const std::exception& e) {
        const Error* error = dynamic_cast<const Error*>(&e);
        const QString message = error ? error->message() : QString::fromUtf8(e.what());
        throw Error(QStringLiteral("Erro ao conectar no bando de dados. ") + QChar(13) + message);
    }
    connection = std::move(opened);
    return true;
}

} // namespace relogio::services
