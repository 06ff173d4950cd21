// What the alignment checks before it stops anything.
#include "AlignmentChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace relogio::app {

QString unreadableByTheServer(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("começa com a marca de ordem de bytes (BOM) do UTF-8, que o PostgreSQL lê "
                              "como erro de sintaxe na linha 1; salve-o sem BOM");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'))
        return QStringLiteral("está gravado em UTF-16, que o PostgreSQL não lê; salve-o em ANSI ou UTF-8 "
                              "sem BOM");
    for (qsizetype at = bytes.indexOf('\r'); at >= 0; at = bytes.indexOf('\r', at + 1))
        if (at + 1 >= bytes.size() || bytes[at + 1] != '\n')
            return QStringLiteral("tem linhas terminadas só por CR, que o PostgreSQL não lê como fim de "
                                  "linha; salve-o com fins de linha do Windows (CR LF) ou LF");
    return {};
}

namespace {

QString normalised(QString path) {
    path.replace(u'\\', u'/');
    // Wine shows the Unix root as the drive Z:.
    if (path.size() >= 2 && path[1] == u':' && path[0].toLower() == u'z')
        path.remove(0, 2);
    return path.toLower();
}

bool hasDrive(const QString& path) {
    return path.size() >= 2 && path[1] == u':';
}

} // namespace

bool sameConfigurationFile(const QString& serverPath, const QString& programPath) {
    if (hasDrive(serverPath))
        return QString(serverPath).replace(u'\\', u'/').compare(QString(programPath).replace(u'\\', u'/'),
                                                                Qt::CaseInsensitive) == 0;
    return normalised(serverPath) == normalised(programPath);
}

std::optional<FileSetting> firstError(const std::vector<FileSetting>& settings) {
    for (const auto& setting : settings)
        if (!setting.error.isEmpty() && !setting.pendingRestart)
            return setting;
    return std::nullopt;
}

QString timezoneLineProblem(const std::vector<FileSetting>& settings, const QString& configFile,
                            int timezoneLine, const std::vector<int>& includeLines) {
    if (timezoneLine <= 0)
        return QStringLiteral("não tem uma linha que comece por \"timezone = \" (com um espaço antes e "
                              "outro depois do sinal de igual), que é a linha que o ajuste reescreve");
    const auto inThisFile = [&](const FileSetting& s) {
        return sameConfigurationFile(s.sourceFile, configFile);
    };
    // The server marks the one setting in force as applied. Ours, once rewritten, wins over what was read
    // before it; anything read after it would win then too.
    std::size_t winner = settings.size();
    for (std::size_t i = 0; i < settings.size(); ++i)
        if (settings[i].name == QLatin1String("timezone") && settings[i].applied)
            winner = i;
    if (winner == settings.size())
        return {};
    const FileSetting& wins = settings[winner];
    if (inThisFile(wins)) {
        if (wins.sourceLine <= timezoneLine)
            return {};
        return QStringLiteral(
                   "tem na linha %1 outra definição de timezone, lida depois da linha %2 e que por "
                   "isso prevalece; apague ou comente a linha %1")
            .arg(wins.sourceLine)
            .arg(timezoneLine);
    }
    // Another file: it was included by a line of ours between the settings of ours read just before and
    // just after it. When every include line there comes before our line, ours is read later and wins.
    // ALTER SYSTEM's file is no include: the server reads it after the whole of ours.
    const bool alterSystem =
        wins.sourceFile.endsWith(QLatin1String("postgresql.auto.conf"), Qt::CaseInsensitive);
    int before = 0;
    int after = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!inThisFile(settings[i]))
            continue;
        if (i < winner)
            before = std::max(before, settings[i].sourceLine);
        else
            after = std::min(after, settings[i].sourceLine);
    }
    bool anInclude = false;
    bool allBefore = true;
    for (const int include : includeLines)
        if (include > before && include < after) {
            anInclude = true;
            allBefore = allBefore && include < timezoneLine;
        }
    if (anInclude && allBefore && !alterSystem)
        return {};
    return QStringLiteral("não decide o fuso horário: a linha %2 do arquivo \"%1\" define timezone e "
                          "prevalece; apague ou comente essa linha")
        .arg(wins.sourceFile)
        .arg(wins.sourceLine);
}

std::uint64_t spaceNeededFor(std::uint64_t fileSize, std::uint64_t walSegment) {
    constexpr std::uint64_t Margin = 1024 * 1024;
    return 2 * fileSize + Margin + walSegment;
}

std::uint64_t walSegmentBytes(const QString& setting, const QString& unit) {
    bool ok = false;
    const qulonglong count = setting.toULongLong(&ok);
    // A unit is a number and a scale: "8kB", "kB", "MB", "B", or none (a plain count of bytes).
    qsizetype digits = 0;
    while (digits < unit.size() && unit[digits].isDigit())
        ++digits;
    const qulonglong times = digits > 0 ? unit.left(digits).toULongLong() : 1;
    const QString scale = unit.mid(digits);
    qulonglong bytes = 0;
    if (scale.isEmpty() || scale == QLatin1String("B"))
        bytes = 1;
    else if (scale == QLatin1String("kB"))
        bytes = 1024;
    else if (scale == QLatin1String("MB"))
        bytes = 1024 * 1024;
    if (!ok || count == 0 || bytes == 0 || times == 0)
        return DefaultWalSegment;
    return count * times * bytes;
}

int machineUtcOffsetSeconds(int localMinusUtcMilliseconds) {
    // The two clocks are read a moment apart; zones are whole minutes from UTC.
    return static_cast<int>(std::lround(localMinusUtcMilliseconds / 60000.0)) * 60;
}

QString timezoneLineForOffset(int offsetSeconds) {
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("timezone = '%1%2:%3'")
        .arg(offsetSeconds > 0 ? QStringLiteral("-") : QString())
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

} // namespace relogio::app
