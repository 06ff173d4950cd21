#include "Database.h"

#include "Error.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <libpq-fe.h>

namespace relogio::services {

namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// libpq's messages end in a line break that means nothing to a message box.
QString clientMessage(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

// Qt's (ICU's) name for each PostgreSQL client encoding we can convert.
QByteArray codecForEncoding(const QString& pgName) {
    static const std::pair<const char*, const char*> names[] = {
        {"UTF8", "UTF-8"},
        {"SQL_ASCII", "ISO-8859-1"},
        {"LATIN1", "ISO-8859-1"},
        {"LATIN2", "ISO-8859-2"},
        {"LATIN3", "ISO-8859-3"},
        {"LATIN4", "ISO-8859-4"},
        {"LATIN5", "ISO-8859-9"},
        {"LATIN6", "ISO-8859-10"},
        {"LATIN7", "ISO-8859-13"},
        {"LATIN8", "ISO-8859-14"},
        {"LATIN9", "ISO-8859-15"},
        {"LATIN10", "ISO-8859-16"},
        {"ISO_8859_5", "ISO-8859-5"},
        {"ISO_8859_6", "ISO-8859-6"},
        {"ISO_8859_7", "ISO-8859-7"},
        {"ISO_8859_8", "ISO-8859-8"},
        {"WIN866", "IBM866"},
        {"WIN874", "windows-874"},
        {"KOI8R", "KOI8-R"},
        {"KOI8U", "KOI8-U"},
        {"EUC_JP", "EUC-JP"},
        {"EUC_CN", "GB2312"},
        {"EUC_KR", "EUC-KR"},
        {"SJIS", "Shift_JIS"},
        {"BIG5", "Big5"},
        {"GBK", "GBK"},
        {"UHC", "windows-949"},
        {"GB18030", "GB18030"},
    };
    for (const auto& [pg, qt] : names) {
        if (pgName == QLatin1String(pg))
            return qt;
    }
    // WIN1250 … WIN1258
    static const QRegularExpression windows(QStringLiteral("^WIN(125[0-8])$"));
    const QRegularExpressionMatch m = windows.match(pgName);
    if (m.hasMatch())
        return "windows-" + m.captured(1).toLatin1();
    return {};
}

QByteArray variantText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(value.toDouble(), 'g', 17);
    default: return {};
    }
}

} // namespace

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DatabaseConnection::DatabaseConnection(ConnectionSettings settings) : settings_(std::move(settings)) {}

DatabaseConnection::~DatabaseConnection() {
    if (conn_)
        PQfinish(conn_);
}

void DatabaseConnection::connect() {
    std::lock_guard lock(mutex_);
    if (conn_ && PQstatus(conn_) == CONNECTION_OK)
        return;
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    const QByteArray host = settings_.host.toUtf8();
    const QByteArray port = QByteArray::number(settings_.port);
    const QByteArray database = settings_.database.toUtf8();
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    const QByteArray passfile = settings_.passwordFile.toUtf8();
    const QByteArray encoding = settings_.clientCharset.toUtf8();
    std::vector<const char*> keys{"host", "port", "dbname", "user", "client_encoding",
                                  // Dates come back as yyyy-mm-dd whatever the server's DateStyle is.
                                  "options", "fallback_application_name"};
    std::vector<const char*> values{host.constData(), port.constData(),     database.constData(),
                                    user.constData(), encoding.constData(), "-c DateStyle=ISO",
                                    "relogio"};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    if (!passfile.isEmpty()) {
        keys.push_back("passfile");
        values.push_back(passfile.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = clientMessage(PQerrorMessage(conn));
        PQfinish(conn);
        throw Error(message);
    }
    // NOTICEs belong to the server's log, not to the program's error stream.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    const QString confirmed = QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(conn)));
    const QByteArray codec = codecForEncoding(confirmed);
    if (codec.isEmpty() || !QStringDecoder(codec.constData()).isValid()) {
        PQfinish(conn);
        throw Error(QStringLiteral("Codificação de caracteres não suportada: %1").arg(confirmed));
    }
    conn_ = conn;
    // Made once per connect; each field is a whole text, so the converters carry nothing between calls.
    encoder_ = QStringEncoder(codec.constData(), QStringEncoder::Flag::Stateless);
    decoder_ = QStringDecoder(codec.constData(), QStringDecoder::Flag::Stateless);
}

void DatabaseConnection::disconnect() {
    std::lock_guard lock(mutex_);
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

bool DatabaseConnection::connected() const {
    std::lock_guard lock(mutex_);
    return conn_ != nullptr;
}

void DatabaseConnection::setConnected(bool value) {
    if (value)
        connect();
    else
        disconnect();
}

QString DatabaseConnection::clientEncoding() const {
    std::lock_guard lock(mutex_);
    return conn_ ? QString::fromLatin1(pg_encoding_to_char(PQclientEncoding(conn_))) : QString();
}

QByteArray DatabaseConnection::encode(const QString& text) const {
    return encoder_.encode(text);
}

QString DatabaseConnection::decode(const char* bytes, int length) const {
    return decoder_.decode(QByteArrayView(bytes, length));
}

ResultSet DatabaseConnection::execute(const QString& sql, const std::vector<QVariant>& parameters) {
    std::lock_guard lock(mutex_);
    if (!conn_)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    const QByteArray text = encode(sql);
    ResultPtr result;
    if (parameters.empty()) {
        result.reset(PQexec(conn_, text.constData()));
    } else {
        std::vector<QByteArray> storage;
        storage.reserve(parameters.size());
        std::vector<const char*> values;
        for (const QVariant& v : parameters) {
            if (!v.isValid() || v.isNull()) {
                values.push_back(nullptr);
                continue;
            }
            QByteArray special = variantText(v);
            storage.push_back(special.isNull() ? encode(v.toString()) : special);
            values.push_back(storage.back().constData());
        }
        result.reset(PQexecParams(conn_, text.constData(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0));
    }
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
        const char* serverMessage = result ? PQresultErrorMessage(result.get()) : "";
        QString message = decode(serverMessage, int(qstrlen(serverMessage))).trimmed();
        if (message.isEmpty())
            message = clientMessage(PQerrorMessage(conn_));
        throw Error(message);
    }
    ResultSet set;
    const int columns = PQnfields(result.get());
    const int rows = PQntuples(result.get());
    for (int c = 0; c < columns; ++c) {
        const char* name = PQfname(result.get(), c);
        set.columns << decode(name, int(qstrlen(name)));
    }
    set.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
        set.rows[r].reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c))
                set.rows[r].emplace_back(std::nullopt);
            else
                set.rows[r].emplace_back(
                    decode(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c)));
        }
    }
    return set;
}

// --- Query ----------------------------------------------------------------------------------

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
    QStringList names;
    std::tie(translated_, names) = translateNamedParameters(sql);
    params_.clear();
    for (const QString& name : names)
        params_.emplace_back(name, QVariant());
}

QStringList Query::paramNames() const {
    QStringList names;
    for (const auto& p : params_)
        names << p.first;
    return names;
}

bool Query::setParam(const QString& name, const QVariant& value) {
    for (auto& p : params_) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return true;
        }
    }
    return false;
}

DatabaseConnection& Query::requireConnection() const {
    if (!connection_)
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    return *connection_;
}

std::vector<QVariant> Query::orderedValues() const {
    std::vector<QVariant> values;
    for (const auto& p : params_)
        values.push_back(p.second);
    return values;
}

void Query::open() {
    close();
    result_ = requireConnection().execute(translated_, orderedValues());
    open_ = true;
    row_ = 0;
}

void Query::execute() {
    close();
    requireConnection().execute(translated_, orderedValues());
}

void Query::close() {
    result_ = ResultSet();
    open_ = false;
    row_ = 0;
}

const std::optional<QString>& Query::field(const QString& name) const {
    const int column = result_.columnIndex(name);
    if (!open_ || column < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    if (eof())
        throw Error(QStringLiteral("Nenhum registro para o campo %1.").arg(name));
    return result_.rows[row_][column];
}

QString Query::fieldAsString(const QString& name) const {
    return field(name).value_or(QString());
}

TDateTime Query::fieldAsDateTime(const QString& name) const {
    const std::optional<QString>& value = field(name);
    return value ? parseTimestampText(*value) : 0.0;
}

qint64 Query::fieldAsInteger(const QString& name) const {
    const std::optional<QString>& value = field(name);
    if (!value)
        return 0;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(*value));
    return number;
}

bool Query::fieldIsNull(const QString& name) const {
    return !field(name).has_value();
}

// --- free functions ---------------------------------------------------------------------------

std::pair<QString, QStringList> translateNamedParameters(const QString& sql) {
    QString out;
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    auto copyUntil = [&](qsizetype end) {
        out += sql.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quote doubled inside stays inside; E'' strings also escape with a backslash.
            const bool backslash = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e');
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
            copyUntil(std::min(j + 1, n));
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            copyUntil(end < 0 ? n : end);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(end < 0 ? n : end + 2);
        } else if (c == u'$' && (i == 0 || !isNameChar(sql[i - 1]))) {
            // $tag$ … $tag$; a "$1" is a positional marker and is copied as it stands.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]) && !sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(i + 1);
            }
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

TDateTime parseTimestampText(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^(?:(\d{4,})-(\d{2})-(\d{2}))?[ T]?(?:(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?)?(?:[+-]\d{2}(?::?\d{2}){0,2})?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = form.match(trimmed);
    if (trimmed.isEmpty() || !m.hasMatch() || (m.captured(1).isEmpty() && m.captured(4).isEmpty()))
        throw Error(QStringLiteral("\"%1\" não é uma data e hora válida.").arg(text));
    QDate date(1899, 12, 30);
    if (!m.captured(1).isEmpty())
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        const int msec = m.captured(7).leftJustified(3, u'0').left(3).toInt();
        const int hour = m.captured(4).toInt();
        // The time type may say 24:00:00, the end of the day.
        if (hour == 24 && m.captured(5).toInt() == 0 && m.captured(6).toInt() == 0 && msec == 0) {
            date = date.addDays(1);
        } else {
            time = QTime(hour, m.captured(5).toInt(), m.captured(6).toInt(), msec);
        }
    }
    if (!date.isValid() || !time.isValid())
        throw Error(QStringLiteral("\"%1\" não é uma data e hora válida.").arg(text));
    return encodeDateTime(date, time);
}

} // namespace relogio::services
