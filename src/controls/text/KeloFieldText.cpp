// The fields' text rules: key filters, paste cleaning, normal forms and typed values, per kind.
#include "KeloFieldText.h"

#include "FormatSettings.h"
#include "KeloCharacters.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <algorithm>

namespace kelo::fieldtext {

using characters::Backspace;
using characters::Del;
using characters::isDigit;
using characters::isLetter;
using relogio::TDateTime;

namespace {

// Only codes below 32 count here, so Backspace (8) passes the filters that test this, while
// character 127 does not and meets their digit test instead.
bool isControl(QChar c) {
    return c.unicode() < 32;
}

// A key typed over the whole text replaces it: the text is cleared first, so that the filter lays the
// key out as the first character. Returns the length of what is left.
int clearIfWholeTextSelected(FieldLine& line) {
    // With the whole text selected, the text goes and 0 comes back, so a caller's length test sees
    // an empty field; otherwise the length is read as it stands.
    if (line.wholeTextSelected())
        line.setText(QString());
    return line.length();
}

// A character typed at the end when the text reaches one of the separator's places comes after the
// separator, which is put in first.
void insertSeparatorAt(FieldLine& line, std::initializer_list<int> places, QChar separator) {
    const int length = line.length();
    // The separator goes in only with no selection and the caret at the end, so a digit typed in
    // the middle never gets one. Example with places {2, 5}: text "12", caret at 2, key '3' makes
    // the text "12/", and the key then lands to give "12/3".
    if (std::ranges::find(places, length) != places.end() && !line.hasSelectedText() &&
        line.selStart() == length)
        line.append(separator);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Keys

void filterNumberKey(QChar& key, const FieldLine& line, int decimais, int reservedLength) {
    const QChar separator = relogio::formatSettings().decimalSeparator;
    // A typed point becomes a comma before any test, so both keys are judged alike below.
    if (key == u'.')
        key = u',';
    // Every other key is swallowed except Backspace; character 127 is swallowed too.
    if (key != u',' && !isDigit(key)) {
        if (key != QChar(Backspace))
            key = QChar();
        return;
    }
    // With no decimals the field takes no separator at all.
    if (decimais == 0 && key == u',') {
        key = QChar();
        return;
    }
    const QString& text = line.text();
    // Without a limit there is nothing to reserve.
    if (decimais > 0 && reservedLength > 0 && text.size() + decimais + 1 >= reservedLength &&
        !text.contains(separator) && key != u',' && !line.wholeTextSelected()) {
        // Reached when the whole part leaves no room for the separator and the decimals. With
        // decimais 2 and reservedLength 10, a text of 7 digits gives 7 + 2 + 1 = 10, so an eighth
        // digit is refused, while a comma or a key typed over the whole text still goes in.
        key = QChar();
        return;
    }
    const qsizetype at = text.indexOf(separator);
    // Once a separator stands and nothing is selected, a second one is refused, and so is a digit
    // once the decimals are full, wherever the caret is: "12,34" with decimais 2 gives at 2 and 5
    // - 3 = 2 decimals, so any digit is refused.
    if (!line.hasSelectedText() && at >= 0 && (key == u',' || text.size() - (at + 1) >= decimais))
        key = QChar();
}

void filterCpfCnpjKey(QChar& key, const FieldLine& line, Dialect dialect) {
    // A letter stands in a CNPJ's first twelve places only, counted over the number's own characters (the
    // field may show it laid out).
    if (isLetter(key) && cnpjLetterAllowedAt(documentCharacters(line.text().left(line.selStart())).size())) {
        key = key.toUpper();
        return;
    }
    // Only the data-aware edit lets character 127 through. The masked edit swallows it along with
    // any other key that is neither Backspace nor a digit, letters refused by place included.
    const bool wordDelete = dialect == Dialect::DataAware && key == QChar(Del);
    if (key != QChar(Backspace) && !wordDelete && !isDigit(key))
        key = QChar();
}

void filterCepKey(QChar& key, FieldLine& line) {
    if (key != QChar(Backspace) && !isDigit(key)) {
        key = QChar();
        return;
    }
    // The whole text is cleared only for a digit, since the call comes after the digit test. At
    // five characters with no selection left, the hyphen is added at the end before the digit:
    // "12345" and '6' give "12345-6".
    if (isDigit(key) && clearIfWholeTextSelected(line) == 5 && !line.hasSelectedText())
        line.append(QStringLiteral("-"));
}

void filterSeparatedDigitsKey(QChar& key, FieldLine& line, std::initializer_list<int> places,
                              QChar separator) {
    // Backspace and any other code below 32 pass as they are, before the digit test.
    if (isControl(key))
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    insertSeparatorAt(line, places, separator);
}

void filterDataKey(QChar& key, FieldLine& line) {
    // Places 2 and 5 put a slash after the day and after the month: "12" becomes "12/", and
    // "12/03" becomes "12/03/".
    filterSeparatedDigitsKey(key, line, {2, 5}, u'/');
}

void filterCompetenciaKey(QChar& key, FieldLine& line) {
    // Only place 2 is used: the slash follows the month, as in "03/2024".
    filterSeparatedDigitsKey(key, line, {2}, u'/');
}

void filterPlacaKey(QChar& key, FieldLine& line, Dialect dialect) {
    if (isControl(key))
        return;
    const bool masked = dialect == Dialect::Masked;
    // A blank is swallowed in the masked edit only; the nulled key then matches no test below.
    if (masked && key == u' ')
        key = QChar();
    // Only the masked edit starts again over a whole-text selection; the data-aware edit reads the
    // length as it is.
    const int length = masked ? clearIfWholeTextSelected(line) : line.length();
    if (isDigit(key)) {
        // The first three places take letters only, so a digit there is refused.
        if (length < 3) {
            key = QChar();
        } else if (length == 3) {
            // At three characters a digit needs the hyphen first. The masked edit refuses it only
            // when a selection exists and the caret stands away from the end; the data-aware edit
            // refuses it when either holds. Otherwise "ABC" and '1' give "ABC-1". Past three
            // characters, digits pass unchanged.
            const bool elsewhere = line.selStart() != length;
            if (masked ? line.hasSelectedText() && elsewhere : line.hasSelectedText() || elsewhere)
                key = QChar();
            else
                line.append(QStringLiteral("-"));
        }
    } else if (isLetter(key)) {
        key = key.toUpper();
        // Letters are capitalised, then refused from the fourth place on; characters that are
        // neither letter nor digit are left as typed.
        if (length >= 3)
            key = QChar();
    }
}

void filterHoraKey(QChar& key, FieldLine& line, int maxLength) {
    // Backspace passes before anything else, even at full length.
    if (key == QChar(Backspace))
        return;
    int length = line.length();
    // At maxLength every other key passes untouched too.
    if (length == maxLength)
        return;
    // Character 127 counts with the digits here: both clear a whole-text selection and both stop
    // at eight characters, while any other key is swallowed.
    const bool timeKey = isDigit(key) || key == QChar(Del);
    if (timeKey)
        length = clearIfWholeTextSelected(line);
    if (length >= 8 || !timeKey) {
        key = QChar();
        return;
    }
    // Colons follow the hours and the minutes: "12" and '3' give "12:3", and "12:34" and '5' give
    // "12:34:5".
    insertSeparatorAt(line, {2, 5}, u':');
}

void filterDataHoraKey(QChar& key, FieldLine& line, int maxLength) {
    if (isControl(key))
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    const int length = line.length();
    // At 2, 5 and 13 characters the separator comes first: a slash after the day and the month, a
    // colon after the hour. The key is not nulled, so it lands after the separator at the caret
    // moved to the end. With a selection or the caret elsewhere, the key passes as it is.
    if (length == 2 || length == 5 || length == 13) {
        if (line.hasSelectedText() || line.selStart() != length)
            return;
        line.setText(line.text() + (length == 13 ? u':' : u'/'));
        line.setCursorPosition(maxLength);
        return;
    }
    // "12/03/2024 10:30" is 16 characters, the full layout, so nothing more is taken.
    if (length >= 16) {
        key = QChar();
        return;
    }
    // At 9 characters the year's last digit and the blank between date and time go in together
    // ("12/03/202" and '4' give "12/03/2024 "); at 10 the blank goes before the digit. Either way
    // the text is written here and the key itself is swallowed.
    if (length == 9 || length == 10) {
        line.setText(length == 9 ? line.text() + key + u' ' : line.text() + u' ' + key);
        key = QChar();
        line.setCursorPosition(maxLength);
    }
}

bool takeNfeKeyLetter(QChar& key, const FieldLine& line, Dialect dialect) {
    if (!isLetter(key))
        return false;
    // The masked edit's caret counts the layout's separators too; the data-aware edit counts only
    // the key's own characters before the caret.
    const qsizetype place = dialect == Dialect::Masked
                                ? line.selStart()
                                : documentCharacters(line.text().left(line.selStart())).size();
    // On false the key is left unchanged for the caller's own filter.
    if (!nfeKeyLetterAllowedAt(place))
        return false;
    key = key.toUpper();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Paste

QString pasteCharacters(TKeloTipoEdit kind, const QString& text) {
    // Builds the characters of `text` that the given test accepts, in their order.
    const auto keep = [&text](auto&& wanted) {
        QString result;
        for (QChar c : text) {
            if (wanted(c))
                result += c;
        }
        return result;
    };
    switch (kind) {
    case tpCodigo:
    case tpCep:
    case tpTelefone: return ApenasNumeros(text);
    case tpCpfCnpj:
    case tpChaveNFe: return documentCharacters(text);
    case tpValor: return trimBlanks(text).toString();
    case tpData:
    case tpCompetencia: return keep([](QChar c) { return isDigit(c) || c == u'/'; });
    case tpHora: return keep([](QChar c) { return isDigit(c) || c == u':'; });
    case tpDataHora: {
        // The blanks between date and time shrink to one, as the filter lays them out.
        QString result;
        // Blanks are trimmed first, so none is kept at either end. Inside, a run of codes up to 32
        // becomes one blank and other characters go: "12/03/2024 \t10:30h" gives "12/03/2024
        // 10:30".
        for (QChar c : trimBlanks(text)) {
            if (isDigit(c) || c == u'/' || c == u':')
                result += c;
            else if (c.unicode() <= 32 && !result.endsWith(u' '))
                result += u' ';
        }
        return result;
    }
    // A plate drops only blanks and control codes; its hyphen and any other mark stay.
    case tpPlaca: return keep([](QChar c) { return c.unicode() > 32; });
    case tpString: break;
    }
    return text;
}

QString cleanPaste(TKeloTipoEdit kind, const QString& clip, const FieldLine& line, int maxLength) {
    // A single-line field never holds a line end, whatever the kind.
    QString pasted = singleLine(clip);
    // Cleaned before it is cut, so that a value that fits once cleaned is taken whole.
    const qsizetype room = maxLength - (line.text().size() - line.selectedText().size());
    // Example: maxLength 10, an empty field, and the 12-character clip " 12/03/2024 ". The room is
    // 10, so the date is cleaned to "12/03/2024" and taken whole. With maxLength 0, nothing is
    // cleaned or cut.
    if (maxLength > 0 && pasted.size() > room)
        pasted = pasteCharacters(kind, pasted);
    // The cut is to maxLength, not to the room, so a cleaned text may still exceed what the
    // selection leaves.
    if (maxLength > 0 && pasted.size() > maxLength)
        pasted.truncate(maxLength);
    return pasted;
}

std::optional<QString> pasteForm(TKeloTipoEdit kind, const QString& text) {
    switch (kind) {
    case tpCodigo: return ApenasNumeros(text);
    case tpCep: return FormatarCep(text);
    case tpPlaca: return FormatarPlaca(text);
    case tpChaveNFe: return documentCharacters(text);
    // An empty optional marks a kind with no paste form, telling it apart from a form that is an
    // empty text.
    default: return std::nullopt;
    }
}

Refusal pasteRefusal(TKeloTipoEdit kind, const QString& text) {
    switch (kind) {
    case tpCpfCnpj: return ValidarCpfCnpj(text) ? Refusal::None : Refusal::CpfCnpj;
    case tpData: return ValidarData(text) ? Refusal::None : Refusal::Data;
    case tpValor: return ValidarValor(text) ? Refusal::None : Refusal::Valor;
    case tpChaveNFe: return ValidarChaveNFe(text) ? Refusal::None : Refusal::ChaveNFe;
    case tpHora: return ValidarHora(text) ? Refusal::None : Refusal::Hora;
    case tpDataHora: return ValidarDataHora(text) ? Refusal::None : Refusal::DataHora;
    // Code, postal code, plate, telephone, period and plain text have no case here and are never
    // refused at paste.
    default: return Refusal::None;
    }
}

QString dataAwarePaste(TKeloTipoEdit kind, const QString& clip) {
    // No length cut is made here; only CPF, CNPJ and NF-e keys lose their layout.
    QString pasted = singleLine(clip);
    if (kind == tpCpfCnpj || kind == tpChaveNFe)
        pasted = documentCharacters(pasted);
    return pasted;
}

// ---------------------------------------------------------------------------------------------------
// Values

bool isEmpty(TKeloTipoEdit kind, const QString& text) {
    switch (kind) {
    // Only a text that trims to exactly "0" counts as an empty code: " 0 " does, "00" does not.
    case tpCodigo: return trimBlanks(text) == u"0";
    // The letters of an alphanumeric CNPJ are characters of the number as much as its digits.
    case tpCpfCnpj: return documentCharacters(text).isEmpty();
    case tpCep:
    case tpPlaca: return ApenasNumeros(text).isEmpty();
    // The date, telephone and time layouts with no digits in them count as empty, as does a blank
    // text.
    case tpData: return TextoVazio(text) || text == QLatin1String("  /  /    ");
    case tpTelefone: return TextoVazio(text) || text == QLatin1String("(  )     - ");
    case tpHora: return TextoVazio(text) || text == QLatin1String("__:__");
    default: return TextoVazio(text);
    }
}

std::variant<QString, Refusal> normalForm(TKeloTipoEdit kind, const QString& value, int decimais,
                                          const relogio::FormatSettings& settings) {
    // A blank value of a kind that refuses what it cannot read is left as it is.
    const bool blank = TextoVazio(value);
    switch (kind) {
    // An unreadable code becomes "0", never a refusal: " 42" gives "42", and "abc" gives "0".
    case tpCodigo: return QString::number(readWholeNumber<qint32>(value).value_or(0));
    case tpCpfCnpj:
        if (blank)
            return Refusal::None;
        if (ValidarCpfCnpj(value))
            return FormatarCpfCnpj(value);
        return Refusal::CpfCnpj;
    // Postal code, plate, telephone and plain text always give a form and never refuse.
    case tpCep: return FormatarCep(value);
    case tpData:
        if (blank)
            return Refusal::None;
        // The date read back is written in the settings' form, so any spelling the validator
        // accepts comes out in one layout.
        if (const auto date = ValidarData(value, settings))
            return relogio::dateToStr(*date, settings);
        return Refusal::Data;
    case tpPlaca: return FormatarPlaca(value);
    case tpString: return value;
    case tpTelefone: return FormatarTelefone(value);
    // Negative decimals are stored but make no fixed-point form: they write the general form.
    case tpValor:
        // An unreadable value becomes 0 in the field's form: "x" with decimais 2 and separator ','
        // gives "0,00".
        return numberText(ValidarValor(value, settings).value_or(0.0), decimais, settings.decimalSeparator);
    case tpCompetencia:
        if (blank)
            return Refusal::None;
        if (ValidarCompetencia(value, settings))
            return FormatarCompetencia(value);
        return Refusal::Competencia;
    case tpChaveNFe:
        if (blank)
            return Refusal::None;
        // A key with a non-digit among its first 43 characters is refused like any other wrong key,
        // instead of failing in the check-digit computation.
        if (ValidarChaveNFe(value))
            return documentCharacters(value); // the key itself, its letters in capitals
        return Refusal::ChaveNFe;
    case tpHora:
        if (blank)
            return Refusal::None;
        if (const auto time = ValidarHora(value, settings))
            return relogio::timeToStr(*time, settings);
        return Refusal::Hora;
    case tpDataHora:
        if (blank)
            return Refusal::None;
        if (const auto dateTime = ValidarDataHora(value, settings))
            return relogio::dateTimeToStr(*dateTime, settings);
        return Refusal::DataHora;
    }
    // Reached only by a kind value outside the enumerators.
    return Refusal::None;
}

bool sameCharacterThroughout(const QString& text) {
    // The letters of an alphanumeric CNPJ are characters of it as much as its digits.
    const QString characters = documentCharacters(text);
    // An empty number is never the same character throughout. "111.111.111-11" becomes
    // "11111111111", whose count of '1' equals its length, giving true.
    return !characters.isEmpty() && characters.count(characters[0]) == characters.size();
}

QString numberText(double value, int decimais, QChar separator) {
    // Example with separator ',': 3.5 with decimais 2 gives "3,50"; with decimais 0 it gives
    // "3,5".
    return decimais > 0 ? fixedToStr(value, decimais, separator) : floatToStr(value, separator);
}

QString justified(const QString& number, int maxLength) {
    // Padding only: "12" with maxLength 5 gives "   12", and a longer number stays whole.
    return maxLength > 0 ? number.rightJustified(maxLength, u' ') : number;
}

double readFloat(const QString& text) {
    return ValidarValor(text, relogio::formatSettings()).value_or(0.0);
}

int readInteger(const QString& text) {
    // Leading spaces are read but trailing ones are not: " 12" gives 12, "12 " gives 0, and so
    // does a number beyond the 32-bit range.
    return readWholeNumber<qint32>(text).value_or(0);
}

qint64 readLargeInt(const QString& text) {
    return readWholeNumber<qint64>(text).value_or(0);
}

int readTrimmedInteger(const QString& text) {
    bool ok = false;
    const int value = trimBlanks(text).toString().toInt(&ok, 10);
    // An unreadable text gives 0, the same as the text "0".
    return ok ? value : 0;
}

Currency readCurrencyValue(const QString& text) {
    // An unreadable or out-of-range text gives scaled 0.
    return readCurrency(text, relogio::formatSettings().decimalSeparator).value_or(Currency{});
}

std::optional<TDateTime> readDate(const QString& text) {
    // No date stays an empty optional, unlike the number readers, which fall back to 0.
    return ValidarData(text, relogio::formatSettings());
}

std::optional<TDateTime> readTime(const QString& text) {
    return ValidarHora(text, relogio::formatSettings());
}

std::optional<TDateTime> readDateTime(const QString& text) {
    return ValidarDataHora(text, relogio::formatSettings());
}

QString floatText(double value) {
    return floatToStr(value, relogio::formatSettings().decimalSeparator);
}

QString currencyText(Currency value) {
    return currencyToStr(value, relogio::formatSettings().decimalSeparator);
}

} // namespace kelo::fieldtext
