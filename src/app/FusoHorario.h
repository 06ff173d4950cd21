#pragma once

#include <QtGlobal>

namespace relogio::app {

/// The database time-zone candidate being tried; the full list of candidates arrives with the alignment.
enum class TFusoHorario : quint8 { fhNenhum };

} // namespace relogio::app
