// connectDatabase: config.ini's section, the password file, the one connection opened and kept.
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

// The longest value each key can plausibly hold: a host name has at most 253 characters, an encoding's
// name a few dozen, a port a few digits. A longer one is a damaged or mistaken file; taken as it is, libpq
// would repeat it in its message and the box showing it would reach past every screen.
constexpr std::pair<const char*, int> LongestValues[] = {
    {"Host", 255}, {"Porta", 32}, {"NomeBase", 255}, {"Encoding", 64}, {"ArquivoSenha", 1024},
};

// Only the keys that are read: with the given values, the file supplies Encoding alone.
void refuseImplausibleValues(const IniFile& ini, const QString& path, bool useGivenValues) {
    for (const auto& [key, longest] : LongestValues) {
        if (useGivenValues && QLatin1String(key) != QLatin1String("Encoding"))
            continue;
        const std::optional<QString> value = ini.value(Section, QLatin1String(key));
        if (value && value->size() > longest)
            throw Error(
                QStringLiteral("O valor de %1 na seção [%2] de %3 tem %4 caracteres, mais do que os %5 "
                               "que um valor válido pode ter. Verifique!")
                    // One pass, so that a "%" in the path stays as it is.
                    .arg(QLatin1String(key), Section, QDir::toNativeSeparators(path),
                         QString::number(value->size()), QString::number(longest)));
    }
}

// A quoted value in a message (libpq repeats the host it was given) is cut to what a reader takes in;
// `whole` (the password file's path, which the reader must find) is left as it is.
QString withQuotedValuesCut(const QString& message, const QString& whole) {
    constexpr qsizetype Longest = 80;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = message.indexOf(u'"', from);
        const qsizetype close = open < 0 ? -1 : message.indexOf(u'"', open + 1);
        if (close < 0)
            break;
        out += message.mid(from, open + 1 - from);
        const qsizetype length = close - open - 1;
        const QString value = message.mid(open + 1, length);
        const bool keep =
            !whole.isEmpty() && QDir::toNativeSeparators(value) == QDir::toNativeSeparators(whole);
        out += length > Longest && !keep ? value.left(Longest - 1) + QChar(0x2026) : value;
        out += u'"';
        from = close + 1;
    }
    return out + message.mid(from);
}
} // namespace

void setHost(platform::Host* host) {
    servicesHost = host;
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
    refuseImplausibleValues(ini, path, useGivenValues);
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
        throw Error(QStringLiteral("Erro ao conectar no bando de dados. ") + QChar(13) +
                        withQuotedValuesCut(userMessage(e), settings.passwordFile),
                    ErrorKind::ConnectionLost);
    }
    connection = std::move(opened);
    return true;
}

} // namespace relogio::services
