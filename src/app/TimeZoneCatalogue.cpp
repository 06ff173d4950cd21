// The catalogue of Windows time zones.
#include "TimeZoneCatalogue.h"

#include "Connection.h"
#include "Dialogs.h"
#include "Error.h"
#include "Messages.h"
#include "PlatformCall.h"

#include <QComboBox>
#include <vector>

namespace relogio::app {

const QString TimeZonesKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones");
const QString TimeZonesKeyOld = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones");

namespace {

std::u16string u16(const QString& text) {
    return text.toStdU16String();
}

QString fromU16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

// Each zone is read from the path its name was listed under, and a zone without "TZI" gets bias 0, never
// another zone's. One zone with a value of the wrong type or size (a 45-byte or text "TZI", a text
// "IsObsolete") is left out alone: the others are still worth choosing from.
RegistryZones readRegistryZones(platform::Registry& registry) {
    RegistryZones zones;
    QString listPath = TimeZonesKey;
    std::unique_ptr<platform::RegistryKey> key = registry.openKey(u16(listPath));
    if (!key) {
        listPath = TimeZonesKeyOld;
        key = registry.openKey(u16(listPath));
    }
    std::vector<std::u16string> names;
    zones.listFound = key != nullptr;
    if (key)
        names = key->subkeyNames();

    for (const std::u16string& name : names) {
        key = registry.openKey(u16(listPath + u'\\') + name);
        TPartialTZI tzi;
        ZoneRow row{0, QString(), QString(), fromU16(name)};
        if (key) {
            try {
                if (key->hasValue(u"IsObsolete") && key->readInteger(u"IsObsolete") != 0)
                    continue;
                key->readBinary(u"TZI", &tzi, sizeof tzi);
                row.display = fromU16(key->readString(u"Display"));
                row.std = fromU16(key->readString(u"Std"));
            } catch (const platform::InvalidDataType& error) {
                zones.malformed << QStringLiteral("\"%1\" (%2)").arg(row.keyName, fromU16(error.text()));
                continue;
            }
        }
        row.bias = tzi.Bias;
        zones.rows.push_back(std::move(row));
    }
    return zones;
}

namespace {

// The zones left out, named once each in one text; a registry with many such zones names the first few.
QString malformedZonesText(const QStringList& malformed) {
    constexpr int Named = 5;
    QString text = QStringLiteral("Fusos horários do registro do Windows deixados fora da lista por dados "
                                  "inválidos: %1")
                       .arg(joinClauses(malformed.mid(0, Named)));
    if (malformed.size() > Named)
        text += QStringLiteral("; e mais %1").arg(malformed.size() - Named);
    return text + u'.';
}

// The standard-time name the system reports for its zone: the text up to the first NUL.
QString currentStandardName(platform::Host& host) {
    const platform::TimeZoneInformation zone = host.clock().timeZoneInformation();
    std::u16string name(zone.standardName.begin(), zone.standardName.end());
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    return fromU16(name);
}

QString column(const services::ResultSet& result, const std::vector<std::optional<QString>>& row,
               const QString& name) {
    const int index = result.columnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return row[index].value_or(QString());
}

} // namespace

// The statements reach the temporary table through a search path of the session's temporary schema
// alone, set for the one transaction the pipeline is: on a fresh session no temporary table exists yet,
// and the session's usual path would lead the drop to a permanent table of the same name, rows and all.
// Where the temporary schema does not exist yet, the drop finds nothing and only says so. Naming
// pg_temp in the statements instead would be refused before 9.3 (a drop "if exists" in a schema that
// does not exist yet) and, for the create, by 9.0 (no schema may be named for a temporary table).
const CatalogueStatements& catalogueStatements() {
    static const CatalogueStatements statements{
        QStringLiteral("select pg_catalog.set_config('search_path', 'pg_temp', true)"),
        QStringLiteral("drop table if exists tmp_fuso_horario"),
        QStringLiteral("create temp table tmp_fuso_horario(bias integer, descricao varchar, std varchar, "
                       "standardname varchar)"),
        QStringLiteral(
            "insert into tmp_fuso_horario(bias, descricao, std, standardname) values ($1, $2, $3, $4)"),
        QStringLiteral("select * from tmp_fuso_horario order by bias desc"),
    };
    return statements;
}

TInfoTimeZone::TInfoTimeZone(std::int32_t _iBias, const QString& _sStd, const QString& _sStandardName,
                             QObject* parent)
    : QObject(parent), fBias(_iBias), fStd(_sStd), fStandardName(_sStandardName) {}

namespace {
const char* const WhyEmpty = "relogioWhyEmpty";
}

QString emptyListReason(const QComboBox& list) {
    return list.property(WhyEmpty).toString();
}

std::vector<services::PipelineStep> catalogueFillSteps(const std::vector<ZoneRow>& zones) {
    // The insert is the unnamed prepared statement, so a second fill on the same connection prepares it
    // anew.
    using Step = services::PipelineStep;
    const CatalogueStatements& sql = catalogueStatements();
    std::vector<Step> steps{Step::statement(sql.scope), Step::statement(sql.drop),
                            Step::statement(sql.create), Step::prepare(QString(), sql.insert)};
    for (const ZoneRow& zone : zones)
        steps.push_back(Step::executePrepared(QString(), {QVariant(zone.bias), QVariant(zone.display),
                                                          QVariant(zone.std), QVariant(zone.keyName)}));
    steps.push_back(Step::statement(sql.select));
    return steps;
}

void fillTimeZoneCatalogue(platform::Host& host, services::Query& query, QComboBox& list, QObject* owner) {
    list.clear();
    list.setProperty(WhyEmpty, QString());
    query.setConnection(services::databaseConnection());
    if (!query.connection())
        throw Error(services::noConnectionMessage(), ErrorKind::ConnectionLost);

    const RegistryZones registryZones =
        services::callPlatform([&] { return readRegistryZones(host.registry()); });
    const std::vector<ZoneRow>& zones = registryZones.rows;
    // Without zones there is nothing to choose from: the window opens as it would, and the command, which
    // could not run, says why rather than failing on an index out of bounds.
    if (zones.empty()) {
        QString text = registryZones.listFound
                           ? QStringLiteral("O registro do Windows não lista nenhum fuso horário utilizável.")
                           : QStringLiteral("O registro do Windows não tem a lista de fusos horários "
                                            "(HKEY_LOCAL_MACHINE\\%1).")
                                 .arg(TimeZonesKey);
        if (!registryZones.malformed.isEmpty())
            text += u' ' + malformedZonesText(registryZones.malformed);
        list.setProperty(WhyEmpty, text);
        return;
    }

    // The statements, all in one pipeline (one transaction, one round trip instead of one per zone). The
    // insert is the unnamed prepared statement, so a second fill on the same connection prepares it anew.
    const std::vector<services::ResultSet> results =
        query.connection()->executePipeline(catalogueFillSteps(zones));
    const services::ResultSet& sorted = results.back();

    for (const auto& row : sorted.rows) {
        bool ok = false;
        const int bias = column(sorted, row, QStringLiteral("bias")).toInt(&ok);
        auto* info = new TInfoTimeZone(bias, column(sorted, row, QStringLiteral("std")),
                                       column(sorted, row, QStringLiteral("standardname")), owner);
        list.addItem(column(sorted, row, QStringLiteral("descricao")), QVariant::fromValue<QObject*>(info));
    }

    const QString current = currentStandardName(host);
    int selected = -1;
    for (int i = 0; i < list.count() && selected < 0; ++i) {
        if (infoTimeZone(list, i)->Std() == current)
            selected = i;
    }
    list.setCurrentIndex(selected);
    // An outcome box as the program's others are: "Informação", its icon.
    if (!registryZones.malformed.isEmpty())
        dialogs().showMessage(Informacao, malformedZonesText(registryZones.malformed),
                              MessageIcon::Information);
}

bool ReadRegistryTZI(platform::Registry& registry, const QString& keyName, TMyTZI& zone) {
    // Opening the key reads the registry too, so it is inside the call as much as the values are.
    return services::callPlatform([&] {
        std::unique_ptr<platform::RegistryKey> key = registry.openKey(u16(TimeZonesKey + u'\\' + keyName));
        if (!key)
            key = registry.openKey(u16(TimeZonesKeyOld + u'\\' + keyName));
        if (!key)
            return false;
        zone.KeyName = keyName;
        if (key->hasValue(u"Index"))
            zone.Index = key->readInteger(u"Index");
        if (key->hasValue(u"Display"))
            zone.Display = fromU16(key->readString(u"Display"));
        if (key->hasValue(u"Dlt"))
            zone.Dlt = fromU16(key->readString(u"Dlt"));
        if (key->hasValue(u"Std"))
            zone.Std = fromU16(key->readString(u"Std"));
        if (key->hasValue(u"TZI"))
            key->readBinary(u"TZI", &zone.PartialTZI, sizeof zone.PartialTZI);
        return true;
    });
}

TInfoTimeZone* infoTimeZone(const QComboBox& list, int index) {
    return qobject_cast<TInfoTimeZone*>(list.itemData(index).value<QObject*>());
}

} // namespace relogio::app
