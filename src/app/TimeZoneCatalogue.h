// The catalogue of Windows time zones: read from the registry, sorted through the database, shown in the zone
// list.
#pragma once

#include "Database.h"
#include "Host.h"
#include "MachineClock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <bit>
#include <cstdint>
#include <vector>

class QComboBox;

namespace relogio::app {

/// The registry's binary zone definition ("TZI"): 44 bytes, little-endian, no padding.
struct TPartialTZI {
    std::int32_t Bias = 0;    ///< UTC = local + Bias, in minutes
    std::int32_t StdBias = 0; ///< extra bias during standard time
    std::int32_t DltBias = 0; ///< extra bias during daylight time
    platform::SystemTime StdDate;
    platform::SystemTime DltDate;
};
static_assert(sizeof(TPartialTZI) == 44, "TZI is read byte for byte");
static_assert(std::endian::native == std::endian::little, "TZI is read byte for byte");

/// One zone's definition as the registry holds it.
struct TMyTZI {
    std::int32_t Index = 0;
    QString Display;
    QString Dlt;
    QString Std;
    QString KeyName;
    TPartialTZI PartialTZI;
};

/// The object attached to each item of the zone list.
class TInfoTimeZone : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Bias READ Bias CONSTANT)
    Q_PROPERTY(QString Std READ Std CONSTANT)
    Q_PROPERTY(QString StandardName READ StandardName CONSTANT)

public:
    TInfoTimeZone(std::int32_t _iBias, const QString& _sStd, const QString& _sStandardName,
                  QObject* parent = nullptr);

    std::int32_t Bias() const { return fBias; }
    /// The zone's "Std" text, the standard-time name the system reports for its current zone.
    const QString& Std() const { return fStd; }
    /// The zone's registry key name.
    const QString& StandardName() const { return fStandardName; }

private:
    std::int32_t fBias;
    QString fStd;
    QString fStandardName;
};

/// The registry paths of the zone list, the first tried first.
extern const QString TimeZonesKey;
extern const QString TimeZonesKeyOld;

/// The catalogue's statements on its temporary table, in their order, all in one transaction (the scope
/// lasts until it ends); the insert takes bias, descricao, std, standardname.
struct CatalogueStatements {
    QString scope;
    QString drop;
    QString create;
    QString insert;
    QString select;
};
const CatalogueStatements& catalogueStatements();

/// One zone of the registry's list, as the catalogue's table holds it.
struct ZoneRow {
    std::int32_t bias;
    QString display;
    QString std;
    QString keyName;
};

/// The registry's zones, as its list names them, the obsolete ones left out.
struct RegistryZones {
    bool listFound = false;
    std::vector<ZoneRow> rows;
    QStringList malformed; ///< the zones left out for a value of the wrong type or size, with the fault
};
RegistryZones readRegistryZones(platform::Registry& registry);

/// The catalogue's fill as one pipeline for these zones: the scope, the drop and the create, the prepared
/// insert run once per zone, and the sorted select, whose rows are the last result.
std::vector<services::PipelineStep> catalogueFillSteps(const std::vector<ZoneRow>& zones);

/// Fills `list` with the machine's time zones from the largest bias to the smallest, sorted through a
/// temporary table on the query's connection in one round trip, and selects the zone the system uses now
/// (by its exact standard-time name). The attached TInfoTimeZone objects belong to `owner`. A zone with a
/// value of the wrong type or size is left out, and the zones left out are named in one warning. A
/// registry without zones to list leaves the list empty, saying nothing now: why is kept with the list
/// (emptyListReason) for the command, which cannot run without a zone. Raises Error on a failing
/// statement or an unreadable registry; the list then stays empty.
void fillTimeZoneCatalogue(platform::Host& host, services::Query& query, QComboBox& list, QObject* owner);

/// Why the list is empty, as its last fill found it; empty when it was never filled or has zones.
QString emptyListReason(const QComboBox& list);

/// Reads a zone by key name into `zone`, leaving what the registry lacks as it was; false, with the
/// record unchanged, when the key is under neither path.
bool ReadRegistryTZI(platform::Registry& registry, const QString& keyName, TMyTZI& zone);

/// The object attached to an item of the zone list, or nullptr.
TInfoTimeZone* infoTimeZone(const QComboBox& list, int index);

} // namespace relogio::app
