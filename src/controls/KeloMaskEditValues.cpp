/*
 * setAsString turns text into the form of the configured edit type (TipoEdit), or calls GerarErro
 * with that type's message when a check refuses it. The typed setters format their value as text
 * and hand it to setAsString, so they pass the same checks. The typed getters parse the current
 * text with the same Validar* tests, using the process's format settings.
 */
#include "KeloMaskEditBase.h"

#include "FormatSettings.h"
#include "KeloMaskEditBase_p.h"
#include "KeloNumberText.h"
#include "KeloText.h"
#include "KeloValidation.h"

// The masked edit's typed values: each getter reads through AsString(), each setter writes through
// setAsString() (or setAsLargeInt()), so a descendant that replaces one of them changes them all.

namespace kelo {

using namespace detail;
using relogio::TDateTime;

QString TKeloMaskEditBase::AsString() {
    return text();
}

void TKeloMaskEditBase::setAsString(const QString& value) {
    const relogio::FormatSettings& settings = relogio::formatSettings();
    const bool blank = TextoVazio(value);
    // A blank value in a required field calls GerarErro(MsgRequerido) before the type switch runs.
    if (blank && fConfiguracoes->Requerido()->Requerido())
        GerarErro(MsgRequerido);

    switch (fConfiguracoes->TipoEdit()) {
    // A code that does not read as a 32-bit whole number, blank included, is written as "0": "abc"
    // gives "0".
    case tpCodigo: setText(QString::number(readWholeNumber<qint32>(value).value_or(0))); break;
    case tpCpfCnpj:
        // For the types that check their text, a blank value sets nothing and raises no type
        // error.
        if (blank)
            break;
        if (ValidarCpfCnpj(value))
            setText(FormatarCpfCnpj(value));
        else
            GerarErro(MsgCpfCnpj);
        break;
    // CEP, plate and phone values are only reformatted here; no validity test runs on them.
    case tpCep: setText(FormatarCep(value)); break;
    case tpData:
        if (blank)
            break;
        if (const auto date = ValidarData(value, settings))
            setText(relogio::dateToStr(*date, settings));
        else
            GerarErro(MsgData);
        break;
    case tpPlaca: setText(FormatarPlaca(value)); break;
    case tpString: setText(value); break;
    case tpTelefone: setText(FormatarTelefone(value)); break;
    case tpValor: {
        // Text that does not read as a number becomes 0.0, so the field then shows zero instead of
        // refusing.
        const double number = ValidarValor(value, settings).value_or(0.0);
        const int decimais = fConfiguracoes->Decimais();
        // Negative decimals are stored but make no fixed-point form: they write the general form.
        if (decimais > 0)
            setText(fixedToStr(number, decimais, settings.decimalSeparator));
        else
            setText(floatToStr(number, settings.decimalSeparator));
        break;
    }
    case tpCompetencia:
        if (blank)
            break;
        if (ValidarCompetencia(value, settings))
            setText(FormatarCompetencia(value));
        else
            GerarErro(MsgCompetencia);
        break;
    case tpChaveNFe:
        if (blank)
            break;
        // A key with a non-digit among its first 43 characters is refused like any other wrong key,
        // instead of failing in the check-digit computation.
        if (ValidarChaveNFe(value))
            setText(documentCharacters(value)); // the key itself, its letters in capitals
        else
            GerarErro(MsgChaveNFe);
        break;
    case tpHora:
        if (blank)
            break;
        if (const auto time = ValidarHora(value, settings))
            setText(relogio::timeToStr(*time, settings));
        else
            GerarErro(MsgHora);
        break;
    case tpDataHora:
        if (blank)
            break;
        if (const auto dateTime = ValidarDataHora(value, settings))
            setText(relogio::dateTimeToStr(*dateTime, settings));
        else
            GerarErro(MsgDataHora);
        break;
    }
}

// Unwraps a parse result: the value when present, otherwise GerarErro(message) and 0.
TDateTime TKeloMaskEditBase::valueOrError(const std::optional<TDateTime>& value, const QString& message) {
    if (!value) {
        GerarErro(message);
        return 0;
    }
    return *value;
}

TDateTime TKeloMaskEditBase::AsDate() {
    return valueOrError(ValidarData(AsString(), relogio::formatSettings()), MsgData);
}

void TKeloMaskEditBase::setAsDate(TDateTime value) {
    // The date goes back through setAsString, so the field's own type decides its final text and
    // checks.
    setAsString(relogio::dateToStr(value));
}

TDateTime TKeloMaskEditBase::AsTime() {
    return valueOrError(ValidarHora(AsString(), relogio::formatSettings()), MsgHora);
}

void TKeloMaskEditBase::setAsTime(TDateTime value) {
    setAsString(relogio::timeToStr(value));
}

TDateTime TKeloMaskEditBase::AsDateTime() {
    return valueOrError(ValidarDataHora(AsString(), relogio::formatSettings()), MsgData);
}

void TKeloMaskEditBase::setAsDateTime(TDateTime value) {
    setAsString(relogio::dateTimeToStr(value));
}

double TKeloMaskEditBase::AsFloat() {
    // Unreadable text gives 0.0 with no error, unlike the date and time getters.
    return ValidarValor(AsString(), relogio::formatSettings()).value_or(0.0);
}

void TKeloMaskEditBase::setAsFloat(double value) {
    setAsString(floatToStr(value, relogio::formatSettings().decimalSeparator));
}

int TKeloMaskEditBase::AsInteger() {
    return readWholeNumber<qint32>(AsString()).value_or(0);
}

void TKeloMaskEditBase::setAsInteger(int value) {
    // The int is widened to qint64, so the required-zero case in setAsLargeInt covers integers
    // too.
    setAsLargeInt(value);
}

qint64 TKeloMaskEditBase::AsLargeInt() {
    return readWholeNumber<qint64>(AsString()).value_or(0);
}

void TKeloMaskEditBase::setAsLargeInt(qint64 value) {
    // A zero in a required field is written as "0" straight into the text, skipping setAsString's
    // type switch. Any other value goes through setAsString as its decimal digits.
    if (value == 0 && fConfiguracoes->Requerido()->Requerido()) {
        setText(QStringLiteral("0"));
        return;
    }
    setAsString(QString::number(value));
}

Currency TKeloMaskEditBase::AsCurrency() const {
    // Reads text() directly, not AsString(), so a descendant's AsString does not reach this
    // getter. Unreadable text gives a default Currency.
    return readCurrency(text(), relogio::formatSettings().decimalSeparator).value_or(Currency{});
}

void TKeloMaskEditBase::setAsCurrency(Currency value) {
    setAsString(currencyToStr(value, relogio::formatSettings().decimalSeparator));
}

} // namespace kelo
