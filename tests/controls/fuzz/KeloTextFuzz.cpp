// libFuzzer target for the text helpers and validators: none may crash, formatters keep the digits they
// were given in order, and whatever a validator accepts it accepts again in the form the library writes.
#include "DateTime.h"
#include "Error.h"
#include "FormatSettings.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QString>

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

    const QString doc = FormatarCpfCnpj(t);
    if (digits.size() == 11 || digits.size() == 14) {
        CHECK(ApenasNumeros(doc) == digits, t, doc);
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

    // Any text as a mask over the same text: the raw characters survive in order.
    const qsizetype half = t.size() / 2;
    const QString raw = t.left(half);
    const QString laid = formatEditMask(raw, t.mid(half));
    CHECK(isSubsequence(raw, laid), t, laid);
}

void validators(const QString& t) {
    const relogio::FormatSettings br = relogio::FormatSettings::brazilian();

    if (ValidarCpfCnpj(t)) {
        const qsizetype n = ApenasNumeros(t).size();
        CHECK(n == 11 || n == 14, t, QString());
    }

    bool allDigits = true;
    for (QChar c : t)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    try {
        const QString digit = DigitoChaveNFe(t);
        CHECK(allDigits && digit.size() == 1 && digit[0] >= u'0' && digit[0] <= u'9', t, digit);
    } catch (const relogio::Error& e) {
        CHECK(!allDigits, t, e.message());
    }
    if (ValidarChaveNFe(t))
        CHECK(t.size() == 44 && allDigits, t, QString());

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
