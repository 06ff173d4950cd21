// Reading PostgreSQL's timestamp text as the wall clock it shows.
#pragma once

#include "DateTime.h"

#include <QString>

namespace relogio::services {

/// Reads PostgreSQL's text of a date, time, timestamp or timestamp with time zone as the wall-clock
/// value it shows, the offset ignored, fractions kept to the millisecond (cut, never rounded up).
/// Raises Error for a text that is none of these (infinity, BC dates).
TDateTime parseTimestampText(const QString& text);

} // namespace relogio::services
