// The SQL text as the server will read it: where its strings, quoted names, comments and dollar-quoted
// texts are, so that neither a parameter marker nor a semicolon is looked for inside one.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>

namespace relogio::services {

/// Translates ":name" markers into "$n" (the same name, the same number), leaving strings, quoted names,
/// comments, dollar-quoted text and "::" casts alone. Returns the text and the names in order of numbers.
std::pair<QString, QStringList> translateNamedParameters(const QString& sql);

/// Splits a text of several statements at its semicolons (not those in strings, quoted names, comments
/// or dollar-quoted text); blank pieces are left out.
QStringList splitStatements(const QString& sql);

} // namespace relogio::services
