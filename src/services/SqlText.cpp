// Reading SQL text: strings, quoted names, comments and dollar quotes skipped; markers and splits.
#include "SqlText.h"

#include <algorithm>

namespace relogio::services {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Where the string, quoted name, comment or dollar-quoted text that starts at i ends; -1 when none starts
// there.
qsizetype endOfLiteral(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        // A quote doubled inside stays inside; E'' strings also escape with a backslash. The E is a word
        // of its own: the "e" that ends a type name (date'…', time'…') makes no escape string.
        const bool backslash = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                               (i < 2 || !isNameChar(sql[i - 2]));
        qsizetype j = i + 1;
        while (j < n) {
            if (backslash && sql[j] == u'\\') {
                j += 2;
                continue;
            }
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return std::min(j + 1, n);
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        // PostgreSQL's block comments nest: the comment ends where its depth comes back to nothing.
        int depth = 1;
        qsizetype j = i + 2;
        while (j < n && depth > 0) {
            if (sql[j] == u'/' && j + 1 < n && sql[j + 1] == u'*') {
                ++depth;
                j += 2;
            } else if (sql[j] == u'*' && j + 1 < n && sql[j + 1] == u'/') {
                --depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return j;
    }
    if (c == u'$' && (i == 0 || !isNameChar(sql[i - 1]))) {
        // $tag$ … $tag$, where a tag is empty or a name (digits after its first character); "$1" is a
        // positional marker, no literal.
        qsizetype j = i + 1;
        if (j < n && isNameStart(sql[j])) {
            while (j < n && isNameChar(sql[j]))
                ++j;
        }
        if (j < n && sql[j] == u'$') {
            const QString tag = sql.mid(i, j - i + 1);
            const qsizetype end = sql.indexOf(tag, j + 1);
            return end < 0 ? n : end + tag.size();
        }
    }
    return -1;
}

} // namespace

std::pair<QString, QStringList> translateNamedParameters(const QString& sql) {
    QString out;
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        out += sql.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (const qsizetype end = endOfLiteral(sql, i); end >= 0) {
            copyUntil(end);
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            qsizetype number = -1;
            for (qsizetype k = 0; k < names.size(); ++k) {
                if (names[k].compare(name, Qt::CaseInsensitive) == 0)
                    number = k;
            }
            if (number < 0) {
                names << name;
                number = names.size() - 1;
            }
            out += u'$' + QString::number(number + 1);
            i = j;
        } else {
            copyUntil(i + 1);
        }
    }
    return {out, names};
}

QStringList splitStatements(const QString& sql) {
    QStringList pieces;
    const qsizetype n = sql.size();
    qsizetype start = 0;
    bool content = false; // a piece of blanks and comments only is no statement
    auto cut = [&](qsizetype end) {
        if (content)
            pieces << sql.mid(start, end - start).trimmed();
        start = end + 1;
        content = false;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (const qsizetype end = endOfLiteral(sql, i); end >= 0) {
            if (c != u'-' && c != u'/')
                content = true;
            i = end;
            continue;
        }
        if (c == u';')
            cut(i);
        else if (!c.isSpace())
            content = true;
        ++i;
    }
    cut(n);
    return pieces;
}

} // namespace relogio::services
