// Stateless text functions of the control library; none changes its argument and none fails.
#pragma once

#include <QString>

namespace kelo {

/// True when nothing but characters of code 32 or below is left after trimming both ends.
bool TextoVazio(const QString& text);
/// The text without the characters of code 32 or below at either end.
QStringView trimBlanks(QStringView text);
/// The characters "0" to "9" of the text, in order.
QString ApenasNumeros(const QString& text);
/// The space, "0"-"9", "A"-"Z" and "a"-"z" of the text, in order; accented letters are dropped.
QString ApenasAlfaNumericos(const QString& text);
/// The characters of a CPF, CNPJ or NF-e key held in the text: "0"-"9" and the letters "A"-"Z", in
/// order, lower-case letters taken as capitals; separators and every other character are dropped.
QString documentCharacters(const QString& text);

/// The text as one line, the way a single-line edit takes pasted text: line ends (CR LF, CR or LF) at
/// the end are dropped and every other one becomes one space.
QString singleLine(const QString& text);

/// Lays a raw text out against an edit mask: "0" and "L" take the next raw character whatever it is
/// (a space once the raw text is used up), a backslash makes the next mask character literal, every
/// other character up to the first unescaped ";" is a literal inserted into the result; raw characters
/// left over stay at the end. The part from ";" on is not read: raw texts never carry the literals.
QString formatEditMask(const QString& raw, const QString& mask);

/// Postal code 00000-000 from the digits; a blank text gives the empty text.
QString FormatarCep(const QString& text);
/// CPF 000.000.000-00 for 11 characters, CNPJ 00.000.000/0000-00 (positions of an alphanumeric CNPJ
/// keep their capital letters) for 14, otherwise the empty text; counted over documentCharacters.
QString FormatarCpfCnpj(const QString& text);
/// Brazilian telephone layout chosen by the count of digits; service numbers (0300, 0800…) keep theirs.
QString FormatarTelefone(const QString& text);
/// Plate LLL-0000 from the letters and digits, letters keeping their case.
QString FormatarPlaca(const QString& text);
/// Period 00/0000 from the digits.
QString FormatarCompetencia(const QString& text);

} // namespace kelo
