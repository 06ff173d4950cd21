// The text rules of the library's one-line fields, apart from any widget: what a field of each kind lets
// through when a key is typed or a text pasted, the kind's normal form, and the typed values read from
// and written as text. The masked edit (TKeloMaskEditBase) and the data-aware edit (TDBEditKelo) both
// keep their text by these rules, as QLineEdit keeps its own in a line control apart from the widget; the
// widgets keep the focus, the colours, the balloon hint and the events. Where the two edits part, a
// parameter says how.
#pragma once

#include "DateTime.h"
#include "FieldLine.h"
#include "FormatSettings.h"
#include "KeloNumberText.h"
#include "KeloTypes.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>

namespace kelo::fieldtext {

/// Why a text is refused; each edit words the message itself.
enum class Refusal : std::uint8_t {
    None,
    Requerido,
    CpfCnpj,
    Data,
    Hora,
    DataHora,
    Competencia,
    ChaveNFe,
    Valor,
};

/// Which edit's key rules a filter follows where the masked and the data-aware edit part.
enum class Dialect : std::uint8_t { Masked, DataAware };

// ---------------------------------------------------------------------------------------------------
// Keys. Each filter gets the character a key makes (control characters included) and may change it; a
// null character is swallowed. Backspace comes as character 8, Ctrl+Backspace as 127.

/// A number: digits, one decimal separator (a point typed becomes it) and no more decimals than
/// `decimais`, Backspace. With `reservedLength` above 0 its last places stay kept for the separator and
/// the decimals.
void filterNumberKey(QChar& key, const FieldLine& line, int decimais, int reservedLength);
/// A CPF or CNPJ: digits, a letter where a CNPJ may hold one (as a capital), Backspace; the data-aware
/// edit also lets Ctrl+Backspace delete a word.
void filterCpfCnpjKey(QChar& key, const FieldLine& line, Dialect dialect);
/// A postal code: digits and Backspace, the hyphen put in after the fifth digit; a digit typed over the
/// whole text replaces it.
void filterCepKey(QChar& key, FieldLine& line);
/// Digits only (control characters pass), `separator` put in first when a digit is typed at the end of
/// a text as long as one of `places`.
void filterSeparatedDigitsKey(QChar& key, FieldLine& line, std::initializer_list<int> places,
                              QChar separator);
/// A date: digits laid out as 00/00/0000.
void filterDataKey(QChar& key, FieldLine& line);
/// A period: digits laid out as 00/0000.
void filterCompetenciaKey(QChar& key, FieldLine& line);
/// A plate: three letters (as capitals), then digits after a hyphen put in. The masked edit starts
/// again when a key is typed over the whole text, refuses a blank, and refuses a digit only where a
/// selection stands away from the end; the data-aware edit refuses a digit over any selection.
void filterPlacaKey(QChar& key, FieldLine& line, Dialect dialect);
/// A time of day: digits laid out as 00:00:00 up to eight characters; keys pass untouched once the text
/// is `maxLength` long.
void filterHoraKey(QChar& key, FieldLine& line, int maxLength);
/// A date and time: digits laid out as 00/00/0000 00:00; the caret goes to `maxLength` (kept within
/// the text) after each separator put in.
void filterDataHoraKey(QChar& key, FieldLine& line, int maxLength);
/// Takes a letter where an NF-e key may hold one (the emitter's CNPJ inside it), as a capital, and
/// answers whether it did. The masked edit counts the place by the caret, the data-aware edit by the
/// key's own characters before it.
bool takeNfeKeyLetter(QChar& key, const FieldLine& line, Dialect dialect);

// ---------------------------------------------------------------------------------------------------
// Paste.

/// What a paste keeps of a text too long for the room left: the characters the kind's key filter would
/// let through, or, where the kind has none, those its normal form is made of. A number keeps its sign
/// and exponent and loses only the blanks around it.
QString pasteCharacters(TKeloTipoEdit kind, const QString& text);
/// The masked edit's clipboard text made fit for the field: one line, cleaned by pasteCharacters when it
/// is longer than the room the selection and `maxLength` (0: no limit) leave, then cut to `maxLength`.
QString cleanPaste(TKeloTipoEdit kind, const QString& clip, const FieldLine& line, int maxLength);
/// The form the masked edit writes back to the clipboard before inserting it, for the kinds that have
/// one (code, postal code, plate, NF-e key).
std::optional<QString> pasteForm(TKeloTipoEdit kind, const QString& text);
/// Why the masked edit refuses a pasted text of the kind, or Refusal::None.
Refusal pasteRefusal(TKeloTipoEdit kind, const QString& text);
/// The data-aware edit's clipboard text: one line; a CPF, CNPJ or NF-e key bare (digits and capitals
/// only), so that its separators do not use up the room the number needs.
QString dataAwarePaste(TKeloTipoEdit kind, const QString& clip);

// ---------------------------------------------------------------------------------------------------
// Values.

/// Whether the text counts as empty for the kind (a code holding 0, a date or telephone layout alone).
bool isEmpty(TKeloTipoEdit kind, const QString& text);
/// The kind's normal form of `value` (a number with `decimais` places), the refusal of a value the kind
/// does not take, or Refusal::None when a blank value is left as it is.
std::variant<QString, Refusal> normalForm(TKeloTipoEdit kind, const QString& value, int decimais,
                                          const relogio::FormatSettings& settings);
/// One character repeated through the whole CPF or CNPJ (111.111.111-11): check digits that compute do
/// not make it a real one.
bool sameCharacterThroughout(const QString& text);

/// A number with `decimais` fixed places, or in the general form when `decimais` is 0 or below.
QString numberText(double value, int decimais, QChar separator);
/// The number right-justified with blanks to `maxLength` characters (0: as it is).
QString justified(const QString& number, int maxLength);

/// The decimal number the text holds, 0 when none (process format settings).
double readFloat(const QString& text);
/// The whole number the text holds as the platform reads it, 0 when none or out of range.
int readInteger(const QString& text);
qint64 readLargeInt(const QString& text);
/// The whole number the text holds with blanks around it, 0 when none: the data-aware edit's reading.
int readTrimmedInteger(const QString& text);
/// The currency the text holds, exactly; 0 when none.
Currency readCurrencyValue(const QString& text);
/// The date, time of day or date and time the text holds (process format settings).
std::optional<relogio::TDateTime> readDate(const QString& text);
std::optional<relogio::TDateTime> readTime(const QString& text);
std::optional<relogio::TDateTime> readDateTime(const QString& text);
/// The general number and currency forms with the process's decimal separator.
QString floatText(double value);
QString currencyText(Currency value);

} // namespace kelo::fieldtext
