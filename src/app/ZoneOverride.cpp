// Where the database's time zone is set when no line of postgresql.conf can change it, in words.
#include "ZoneOverride.h"

#include <algorithm>

namespace relogio::app {

QString contracted(const QString& preposition, const QString& place) {
    // Portuguese joins "em" and "de" with the article that follows: "no arquivo", "da conexão".
    const bool em = preposition == QLatin1String("em");
    if (place.startsWith(QLatin1String("o ")))
        return (em ? QStringLiteral("no ") : QStringLiteral("do ")) + place.mid(2);
    if (place.startsWith(QLatin1String("a ")))
        return (em ? QStringLiteral("na ") : QStringLiteral("da ")) + place.mid(2);
    return preposition + u' ' + place;
}

QString timezoneOverride(const QString& source, const QString& sourceFile, int sourceLine) {
    // What postgresql.conf wins over: the built-in default, and the zone a server before 9.2 takes from
    // the system when the file leaves it unset (shown as "environment variable").
    if (source.isEmpty() || source == QLatin1String("default") ||
        source == QLatin1String("environment variable"))
        return {};
    if (source == QLatin1String("database"))
        return QStringLiteral("uma definição do próprio banco de dados (remova-a com ALTER DATABASE <banco> "
                              "RESET timezone)");
    if (source == QLatin1String("user"))
        return QStringLiteral("uma definição do usuário da conexão (remova-a com ALTER ROLE <usuário> RESET "
                              "timezone)");
    if (source == QLatin1String("database user"))
        return QStringLiteral("uma definição do usuário da conexão neste banco de dados (remova-a com ALTER "
                              "ROLE <usuário> IN DATABASE <banco> RESET timezone)");
    if (source == QLatin1String("command line"))
        return QStringLiteral("a linha de comando do serviço do banco de dados (remova o parâmetro -c "
                              "timezone da configuração do serviço)");
    if (source == QLatin1String("client"))
        return QStringLiteral("a conexão deste programa");
    if (source != QLatin1String("configuration file"))
        return QStringLiteral("uma definição do tipo \"%1\"").arg(source);
    // The file that sets it, when the server tells (to superusers): ALTER SYSTEM writes
    // postgresql.auto.conf, which is read after postgresql.conf and wins over it.
    const QString fileName =
        sourceFile.mid(std::max(sourceFile.lastIndexOf(u'/'), sourceFile.lastIndexOf(u'\\')) + 1);
    if (sourceFile.isEmpty() || fileName.compare(QLatin1String("postgresql.conf"), Qt::CaseInsensitive) == 0)
        return {};
    if (fileName.compare(QLatin1String("postgresql.auto.conf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ALTER SYSTEM, no arquivo \"%1\" (remova-a com ALTER SYSTEM RESET timezone)")
            .arg(sourceFile);
    return QStringLiteral("o arquivo \"%1\", linha %2 (apague ou comente essa linha)").arg(sourceFile).arg(sourceLine);
}

} // namespace relogio::app
