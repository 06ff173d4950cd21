// A zone record turned into what Windows installs, with daylight saving cleared.
#pragma once

#include "DateTime.h"
#include "MachineClock.h"
#include "TimeZoneCatalogue.h"

#include <QByteArray>

namespace relogio::app {

/// The registry script that switches off automatic daylight saving and time synchronisation: seven
/// lines ending in CR LF, as the system's command interpreter runs them.
QByteArray registryScript();

/// The zone as SetTimeZoneInformation takes it: the record's biases and names, with no daylight
/// dates, so that the system sees a zone without daylight saving. A name that does not fit its field
/// with its NUL becomes empty.
platform::TimeZoneInformation BuildTimeZoneInformation(const TMyTZI& zone);
/// The same with the key name, and dynamic daylight time disabled.
platform::DynamicTimeZoneInformation BuildDynamicTimeZoneInformation(const TMyTZI& zone);

/// The UTC clock for a typed local time of day in a zone of the given bias (UTC = local + bias). The
/// time of day is the typed time plus the bias, to the millisecond; the date is the one of the day
/// before, the day of or the day after the current UTC date that puts the new clock nearest to the
/// current one, so that crossing midnight does not set the clock a day wrong.
platform::SystemTime newSystemTime(const platform::SystemTime& utcNow, TDateTime typedTime,
                                   std::int32_t bias);

} // namespace relogio::app
