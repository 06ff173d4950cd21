// The journal a run writes beside the server's configuration file, and the copies it leaves there.
#include "AlignmentJournal.h"

#include <QStringList>

namespace relogio::app {
namespace {

// text() writes this as the first line, and parse() refuses any text whose trimmed first line
// differs, so this exact heading is what marks a file as a journal.
const QByteArray Heading = "[relogio: ajuste do fuso horário do banco de dados em andamento]";

} // namespace

// One key=value pair per line, each ended by CR LF, with values in UTF-8; the mode is written as
// "recarga" for a reload and "reinicio" for a restart.
QByteArray AlignmentJournal::text() const {
    QByteArray text = Heading + "\r\n";
    text += "servico=" + service.toUtf8() + "\r\n";
    text += "computador=" + computer.toUtf8() + "\r\n";
    text += "linha=" + originalLine.toUtf8() + "\r\n";
    text += "momento=" + moment.toUtf8() + "\r\n";
    text += "processo=" + QByteArray::number(process) + "\r\n";
    text += "inicio=" + QByteArray::number(static_cast<qulonglong>(started)) + "\r\n";
    text += QByteArray("modo=") + (reload ? "recarga" : "reinicio") + "\r\n";
    return text;
}

std::optional<AlignmentJournal> AlignmentJournal::parse(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != Heading)
        return std::nullopt;
    AlignmentJournal journal;
    bool hasService = false;
    bool hasProcess = false;
    for (QByteArray line : lines.mid(1)) {
        // Splitting on LF leaves the CR of a CR LF ending on each line; without the chop every
        // value would carry it.
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        // Lines without '=' and unknown keys are ignored, and a key seen twice keeps its last
        // value.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "servico") {
            journal.service = value;
            hasService = !value.isEmpty();
        } else if (key == "computador") {
            journal.computer = value;
        } else if (key == "linha") {
            journal.originalLine = value;
        } else if (key == "momento") {
            journal.moment = value;
        } else if (key == "modo") {
            // Any value other than "recarga", including a missing one, means a restart.
            journal.reload = value == QLatin1String("recarga");
        } else if (key == "inicio") {
            // A value that is not a number gives 0, which the struct reads as "not known".
            journal.started = value.toULongLong();
        } else if (key == "processo") {
            journal.process = value.toUInt(&hasProcess);
        }
    }
    // Only the service and a numeric process are required; the other fields keep their defaults
    // when absent.
    if (!hasService || !hasProcess)
        return std::nullopt;
    return journal;
}

QString journalPath(const QString& configPath) {
    return configPath + QStringLiteral(".relogio.run");
}

QString backupPath(const QString& configPath) {
    return configPath + QStringLiteral(".relogio.bak");
}

void removeStrayCopies(platform::Host& host, const QString& configPath, char16_t delimiter) {
    // With "C:\data\postgresql.conf" and '\', folder is "C:\data\" and prefix is
    // "postgresql.conf.relogio-"; the journal (".relogio.run") and the backup (".relogio.bak") do
    // not match this prefix.
    const qsizetype cut = configPath.lastIndexOf(QChar(delimiter));
    const QString folder = configPath.left(cut + 1);
    const QString prefix = configPath.mid(cut + 1) + QStringLiteral(".relogio-");
    for (const auto& name : host.files().filesStartingWith(folder.toStdU16String(), prefix.toStdU16String())) {
        // <prefix><process>-<n>: the copy of a rewrite in hand in a running process stays.
        const QString rest = QString::fromStdU16String(name).mid(prefix.size());
        const QStringList parts = rest.split(u'-');
        bool isNumber = false;
        bool countIsNumber = false;
        const std::uint32_t process = parts.value(0).toUInt(&isNumber);
        parts.value(1).toUInt(&countIsNumber);
        // For "postgresql.conf.relogio-1234-2", parts are "1234" and "2", and the file is deleted
        // only when process 1234 is not running; "1234-2-x" has three parts and is kept.
        if (parts.size() != 2 || !isNumber || !countIsNumber || host.processes().processRunning(process))
            continue;
        host.files().deleteFile((folder + QString::fromStdU16String(name)).toStdU16String());
    }
}

} // namespace relogio::app
