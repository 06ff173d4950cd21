// The text helpers: blank tests, digit and letter extraction, the document formatters, edit masks.
#include "KeloText.h"

#include "KeloCharacters.h"

namespace kelo {

using characters::isDigit;
using characters::isLetter;

namespace {

const QString CepMask = QStringLiteral("00000-000;0");
const QString CpfMask = QStringLiteral("000.000.000-00;0");
const QString CnpjMask = QStringLiteral("00.000.000/0000-00;0");
const QString PlacaMask = QStringLiteral("LLL-0000;0");
const QString CompetenciaMask = QStringLiteral("00\\/0000;0");

} // namespace

bool TextoVazio(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString ApenasNumeros(const QString& text) {
    QString result;
    for (QChar c : text) {
        if (isDigit(c))
            result += c;
    }
    return result;
}

QString ApenasAlfaNumericos(const QString& text) {
    QString result;
    for (QChar c : text) {
        if (c == u' ' || isDigit(c) || isLetter(c))
            result += c;
    }
    return result;
}

QString documentCharacters(const QString& text) {
    QString result;
    for (QChar c : text) {
        if (isDigit(c) || isLetter(c))
            result += c.toUpper();
    }
    return result;
}

QString singleLine(const QString& text) {
    const auto lineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    qsizetype end = text.size();
    while (end > 0 && lineEnd(text[end - 1]))
        --end;
    QString result;
    result.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        if (!lineEnd(text[i])) {
            result += text[i];
            continue;
        }
        result += u' ';
        if (text[i] == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

QString formatEditMask(const QString& raw, const QString& mask) {
    QString result = raw;
    qsizetype position = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        QChar m = mask[i];
        if (m == u';')
            break;
        const bool escaped = m == u'\\' && i + 1 < mask.size();
        if (escaped)
            m = mask[++i];
        if (!escaped && (m == u'0' || m == u'L')) {
            // An input position takes whatever raw character is there; it does not test it.
            if (position >= result.size())
                result += u' ';
        } else {
            result.insert(position, m);
        }
        ++position;
    }
    return result;
}

QString FormatarCep(const QString& text) {
    if (TextoVazio(text))
        return {};
    return formatEditMask(ApenasNumeros(text), CepMask);
}

QString FormatarCpfCnpj(const QString& text) {
    // Letters count: a CNPJ may hold them in its first twelve positions, and one typed into a CPF makes
    // it no CPF.
    const QString characters = documentCharacters(text);
    if (characters.size() == 11)
        return formatEditMask(characters, CpfMask);
    if (characters.size() == 14)
        return formatEditMask(characters, CnpjMask);
    return {};
}

QString FormatarTelefone(const QString& text) {
    QString s = ApenasNumeros(text).left(14);

    // Service numbers (0300, 0800, …) are dialled without an area code and keep their own layout.
    const int prefix = s.left(3).toInt();
    const bool servicePrefix = prefix >= 30 && prefix <= 90 && prefix % 10 == 0;
    if (servicePrefix && s.size() >= 10)
        return s.insert(4, u'-');

    // The trunk prefix is not part of the number.
    if (s.startsWith(u'0'))
        s.remove(0, 1);

    const qsizetype n = s.size();
    if (n == 8)
        return QStringLiteral("(  ) ") + s.left(4) + u'-' + s.mid(4);
    if (n == 9)
        return QStringLiteral("(  )") + s.left(5) + u'-' + s.mid(5);
    if (n == 10)
        return u'(' + s.left(2) + QStringLiteral(") ") + s.mid(2, 4) + u'-' + s.mid(6, 4);
    if (n >= 11)
        return u'(' + s.left(2) + u')' + s.mid(2, 5) + u'-' + s.mid(7, 4);
    // Too short for any layout: the empty layout, filled from the left.
    s = s.leftJustified(11, u' ');
    return u'(' + s.left(2) + u')' + s.mid(2, 5) + u'-' + s.mid(7, 1);
}

QString FormatarPlaca(const QString& text) {
    return formatEditMask(ApenasAlfaNumericos(text), PlacaMask);
}

QString FormatarCompetencia(const QString& text) {
    return formatEditMask(ApenasNumeros(text), CompetenciaMask);
}

} // namespace kelo
