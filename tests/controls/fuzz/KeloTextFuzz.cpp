// libFuzzer target for the text helpers and validators: none may crash, formatters keep the digits they
// were given in order, and whatever a validator accepts it accepts again in the form the library writes.
#include "DateTime.h"
#include "Error.h"
#include "FormatSettings.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kelo;

namespace {

[[noreturn]] void fail(const char* what, const QString& input, const QString& result) {
    std::fprintf(stderr, "check failed: %s\n  input:  \"%s\"\n  result: \"%s\"\n", what,
                 input.toUtf8().constData(), result.toUtf8().constData());
    std::abort();
}

#define CHECK(cond, input, result)                                                                           \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            fail(#cond, input, result);                                                                      \
    } while (0)

// "U" first: the rest is raw UTF-16, so lone surrogates and any code unit can reach the functions.
QString decode(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 'U') {
        std::vector<char16_t> units((size - 1) / 2);
        if (!units.empty())
            std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

bool isSubsequence(const QString& part, const QString& whole) {
    qsizetype j = 0;
    for (qsizetype i = 0; i < whole.size() && j < part.size(); ++i) {
        if (whole[i] == part[j])
            ++j;
    }
    return j == part.size();
}

void formatters(const QString& t) {
    const QString digits = ApenasNumeros(t);

    const QString cep = FormatarCep(t);
    if (TextoVazio(t)) {
        CHECK(cep.isEmpty(), t, cep);
    } else {
        CHECK(ApenasNumeros(cep) == digits, t, cep);
        CHECK(cep.size() == std::max<qsizetype>(digits.size(), 8) + 1 && cep[5] == u'-', t, cep);
    }

    // A CPF or CNPJ counts its digits and letters (letters in capitals); the layout keeps them in order.
    const QString number = documentCharacters(t);
    const QString doc = FormatarCpfCnpj(t);
    if (number.size() == 11 || number.size() == 14) {
        CHECK(documentCharacters(doc) == number, t, doc);
        CHECK(ValidarCpfCnpj(doc) == ValidarCpfCnpj(t), t, doc);
    } else {
        CHECK(doc.isEmpty(), t, doc);
    }

    const QString phone = FormatarTelefone(t);
    const QString s = digits.left(14);
    const int prefix = s.left(3).toInt();
    if (s.size() >= 10 && prefix % 10 == 0 && prefix >= 30 && prefix <= 90) {
        CHECK(ApenasNumeros(phone) == s, t, phone);
    } else {
        const QString subscriber = (s.startsWith(u'0') ? s.mid(1) : s).left(11);
        CHECK(ApenasNumeros(phone) == subscriber, t, phone);
        CHECK(phone.size() >= 11, t, phone);
    }

    const QString plate = FormatarPlaca(t);
    CHECK(ApenasNumeros(plate) == digits, t, plate);
    CHECK(isSubsequence(ApenasAlfaNumericos(t), plate) && plate.size() >= 8 && plate[3] == u'-', t, plate);

    const QString period = FormatarCompetencia(t);
    CHECK(ApenasNumeros(period) == digits, t, period);
    CHECK(period.size() == std::max<qsizetype>(digits.size(), 6) + 1 && period[2] == u'/', t, period);

    // A pasted text as one line: no line end left, nothing else lost.
    const QString line = singleLine(t);
    CHECK(!line.contains(u'\r') && !line.contains(u'\n'), t, line);
    QString others = t;
    others.remove(u'\r').remove(u'\n');
    CHECK(isSubsequence(others, line), t, line);

    // Any text as a mask over the same text: the raw characters survive in order.
    const qsizetype half = t.size() / 2;
    const QString raw = t.left(half);
    const QString laid = formatEditMask(raw, t.mid(half));
    CHECK(isSubsequence(raw, laid), t, laid);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isCapital(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// The text with "a"-"z" in capitals and nothing else changed.
QString asciiCapitals(const QString& t) {
    QString result = t;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

// A CNPJ of twelve digits or capitals and two digits, or a CPF of eleven digits.
bool numberShape(const QString& n) {
    if (n.size() == 11)
        return std::all_of(n.begin(), n.end(), isDigit);
    if (n.size() != 14)
        return false;
    for (qsizetype i = 0; i < 14; ++i) {
        if (!isDigit(n[i]) && (i >= 12 || !isCapital(n[i])))
            return false;
    }
    return true;
}

// Digits, with capitals allowed only in the first twelve characters of the emitter's CNPJ.
bool keyShape(const QString& k) {
    if (k.size() != 44)
        return false;
    for (qsizetype i = 0; i < 44; ++i) {
        if (!isDigit(k[i]) && (i < 6 || i >= 18 || !isCapital(k[i])))
            return false;
    }
    return true;
}

void documents(const QString& t) {
    const QString number = documentCharacters(t);
    if (ValidarCpfCnpj(t))
        CHECK(numberShape(number), t, number);

    // Twelve characters of the input as a CNPJ base: exactly one pair of check digits fits.
    if (number.size() >= 12 && numberShape(number.left(12) + QStringLiteral("00"))) {
        int fitting = 0;
        for (int pair = 0; pair < 100; ++pair)
            fitting += ValidarCpfCnpj(number.left(12) + QString::number(pair).rightJustified(2, u'0'));
        CHECK(fitting == 1, t, number.left(12));
    }

    const bool keyCharacters =
        std::all_of(t.begin(), t.end(), [](QChar c) { return isDigit(c) || isCapital(c); });
    try {
        const QString digit = DigitoChaveNFe(t);
        CHECK(keyCharacters && digit.size() == 1 && isDigit(digit[0]), t, digit);
    } catch (const relogio::Error& e) {
        CHECK(!keyCharacters, t, e.message());
    }
    if (ValidarChaveNFe(t)) {
        CHECK(keyShape(asciiCapitals(t)), t, QString());
        CHECK(ValidarChaveNFe(asciiCapitals(t)), t, QString());
    }
    // Any 43 characters of key shape take exactly one of the ten last digits.
    if (t.size() >= 43 && keyShape(t.left(43) + u'0')) {
        int fitting = 0;
        for (char16_t last = u'0'; last <= u'9'; ++last)
            fitting += ValidarChaveNFe(t.left(43) + QChar(last));
        CHECK(fitting == 1, t, t.left(43));
    }
}

void validators(const QString& t) {
    const relogio::FormatSettings br = relogio::FormatSettings::brazilian();

    documents(t);

    if (const auto date = ValidarData(t, br)) {
        const QString written = relogio::dateToStr(*date, br);
        CHECK(ValidarData(written, br) == date, t, written);
    }
    if (const auto time = ValidarHora(t, br)) {
        const QString written = relogio::timeToStr(*time, br);
        CHECK(*time >= 0 && *time < 1 && ValidarHora(written, br) == time, t, written);
    }
    if (const auto dateTime = ValidarDataHora(t, br)) {
        const QString written = relogio::dateTimeToStr(*dateTime, br);
        CHECK(ValidarDataHora(written, br) == dateTime, t, written);
    }
    if (const auto period = ValidarCompetencia(t, br)) {
        const QString written = relogio::formatDateTime(QStringLiteral("mm/yyyy"), *period, br);
        CHECK(relogio::dateOf(*period).day() == 1 && ValidarCompetencia(written, br) == period, t, written);
        // The masked edit lays an accepted period out with FormatarCompetencia: it must stay the same period.
        const QString laid = FormatarCompetencia(t);
        CHECK(ValidarCompetencia(laid, br) == period, t, laid);
    }
    if (const auto number = ValidarValor(t, br)) {
        const QString written = QString::number(*number, 'g', 17).replace(u'.', br.decimalSeparator);
        CHECK(std::isfinite(*number) && ValidarValor(written, br) == number, t, written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = decode(data, size);
    formatters(text);
    validators(text);
    return 0;
}
