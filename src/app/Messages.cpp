// The texts the program says in more than one place.
#include "Messages.h"

namespace relogio::app {

QString fileFailure(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(path, reason);
}

QString joinClauses(const QStringList& clauses) {
    return clauses.join(QStringLiteral("; "));
}

QString errorText(platform::Host& host, std::uint32_t code) {
    return QString::fromStdU16String(host.errors().errorText(code));
}

QString lastErrorText(platform::Host& host) {
    return errorText(host, host.errors().lastError());
}

} // namespace relogio::app
