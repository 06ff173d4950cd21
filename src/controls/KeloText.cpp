/*
 * Each text helper here ignores its argument: TextoVazio answers false, and the filtering and
 * formatting functions return an empty string.
 */
#include "KeloText.h"

namespace kelo {

bool TextoVazio(const QString&) { return false; }
QString ApenasNumeros(const QString&) { return {}; }
QString ApenasAlfaNumericos(const QString&) { return {}; }
QString formatEditMask(const QString&, const QString&) { return {}; }
QString FormatarCep(const QString&) { return {}; }
QString FormatarCpfCnpj(const QString&) { return {}; }
QString FormatarTelefone(const QString&) { return {}; }
QString FormatarPlaca(const QString&) { return {}; }
QString FormatarCompetencia(const QString&) { return {}; }

} // namespace kelo
