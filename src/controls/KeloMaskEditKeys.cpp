#include "KeloMaskEditBase.h"

#include "Error.h"
#include "FormatSettings.h"
#include "KeloComponent.h"
#include "KeloMaskEditBase_p.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>

// The masked edit's input paths: the key path with the field kinds' key filters, and the paste.

namespace kelo {

using namespace detail;
using relogio::Error;

QChar detail::typedChar(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Delete: return {};
    case Qt::Key_Backspace: return QChar(control ? Del : Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    if (control) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return {};
    }
    if (modifiers & Qt::AltModifier)
        return {};
    const QString text = event->text();
    if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == Del)
        return {};
    return text[0];
}

bool detail::isAltCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text[0].isPrint() && (event->modifiers() & Qt::AltModifier);
}

int detail::selStart(const QLineEdit* edit) {
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

namespace {

bool wholeTextSelected(const QLineEdit* edit) {
    return edit->selectedText().size() == edit->text().size();
}

} // namespace

void detail::insertLimited(QLineEdit& edit, QString text, int maxLength) {
    if (edit.isReadOnly())
        return;
    if (maxLength > 0) {
        const qsizetype room = maxLength - (edit.text().size() - edit.selectedText().size());
        text.truncate(std::max<qsizetype>(room, 0));
    }
    if (text.isEmpty() && !edit.hasSelectedText())
        return;
    edit.insert(text);
}

void detail::filterNumberKey(QChar& key, const QLineEdit& edit, int decimais, int maxLength) {
    const QChar separator = relogio::formatSettings().decimalSeparator;
    if (key == u'.')
        key = u',';
    if (key != u',' && !isDigit(key)) {
        if (key != QChar(Backspace))
            key = QChar();
        return;
    }
    if (decimais == 0 && key == u',') {
        key = QChar();
        return;
    }
    const QString text = edit.text();
    // Without a limit there is nothing to reserve.
    if (decimais > 0 && maxLength > 0 && text.size() + decimais + 1 >= maxLength &&
        !text.contains(separator) && key != u',' && !wholeTextSelected(&edit)) {
        key = QChar();
        return;
    }
    const qsizetype at = text.indexOf(separator);
    if (!edit.hasSelectedText() && at >= 0 && (key == u',' || text.size() - (at + 1) >= decimais))
        key = QChar();
}

void detail::filterCpfCnpjKey(QChar& key, const QLineEdit& edit, bool passDel) {
    // A letter stands in a CNPJ's first twelve places only, counted over the number's own characters (the
    // field may show it laid out).
    if (isLetter(key) && cnpjLetterAllowedAt(documentCharacters(edit.text().left(selStart(&edit))).size())) {
        key = key.toUpper();
        return;
    }
    if (key != QChar(Backspace) && !(passDel && key == QChar(Del)) && !isDigit(key))
        key = QChar();
}

namespace {

// What a paste keeps of a text too long for the room left: the characters the kind's key filter would
// let through, or, where the kind has none, those its normal form is made of. A number keeps its sign
// and exponent (dropping them would change its value) and loses only the blanks around it.
QString pasteCharacters(TKeloTipoEdit kind, const QString& text) {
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
        for (QChar c : trimBlanks(text)) {
            if (isDigit(c) || c == u'/' || c == u':')
                result += c;
            else if (c.unicode() <= 32 && !result.endsWith(u' '))
                result += u' ';
        }
        return result;
    }
    case tpPlaca: return keep([](QChar c) { return c.unicode() > 32; });
    case tpString: break;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Keys

QChar TKeloMaskEditBase::typedChar(const QKeyEvent* event) {
    return detail::typedChar(event);
}

void TKeloMaskEditBase::keyPressEvent(QKeyEvent* event) {
    try {
        const int key = event->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The key-down step: Enter and Down validate before the key's own handling, which a refusal skips.
        if (enter || key == Qt::Key_Down)
            Validar();
        if (enter) {
            // The filters decide what is inserted, and Enter inserts nothing: whatever a filter makes of
            // its character, the line edit's own Enter (returnPressed, editingFinished) runs in every kind.
            QChar typed = typedChar(event);
            keyPress(typed);
            QLineEdit::keyPressEvent(event);
            return;
        }

        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            event->accept();
            return;
        }

        QChar typed = typedChar(event);
        if (typed.isNull()) {
            // Everything but an Alt combination keeps Qt's handling.
            if (isAltCharacter(event)) {
                event->ignore();
                return;
            }
            QLineEdit::keyPressEvent(event);
            return;
        }
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (control && (typed == QChar(3) || typed == QChar(24))) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const QChar before = typed;
        keyPress(typed);
        deliverKey(event, typed.isNull() ? QChar() : typed);
        if (typed.isNull() && before.unicode() < 32)
            event->ignore();
    } catch (const Error& error) {
        event->accept();
        reportEventError(error);
    }
}

void TKeloMaskEditBase::keyPress(QChar& key) {
    if (fSomenteNumeros) {
        FiltrarTeclaNumero(key);
        return;
    }
    switch (fConfiguracoes->TipoEdit()) {
    case tpCodigo:
    case tpValor: FiltrarTeclaNumero(key); break;
    case tpChaveNFe:
        // The emitter's CNPJ inside the key may hold capital letters; every other place takes digits.
        if (isLetter(key) && nfeKeyLetterAllowedAt(selStart(this)))
            key = key.toUpper();
        else
            FiltrarTeclaNumero(key);
        break;
    case tpCpfCnpj: FiltrarTeclaCpfCnpj(key); break;
    case tpCep: FiltrarTeclaCep(key); break;
    case tpData: FiltrarTeclaData(key); break;
    case tpPlaca: FiltrarTeclaPlaca(key); break;
    case tpCompetencia: FiltrarTeclaCompetencia(key); break;
    case tpHora: FiltrarTeclaHora(key); break;
    case tpDataHora: FiltrarTeclaDataHora(key); break;
    case tpString:
    case tpTelefone: break;
    }
}

void TKeloMaskEditBase::deliverKey(QKeyEvent* event, QChar key) {
    if (key.isNull() || key.unicode() == 0) {
        event->accept();
        return;
    }
    if (key.unicode() < 32 || key.unicode() == Del) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The field's own length limit: typing is refused once it would pass MaxLength.
    if (fMaxLength > 0 && text().size() - selectedText().size() + 1 > fMaxLength) {
        event->accept();
        return;
    }
    const QString original = event->text();
    const QString typed = applyCharCase(original.size() > 1 && original[0] == key ? original : QString(key));
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                        ushort(event->count()));
    QLineEdit::keyPressEvent(&forwarded);
    event->setAccepted(forwarded.isAccepted());
}

void TKeloMaskEditBase::appendText(const QString& suffix) {
    setText(text() + suffix);
    setCursorPosition(int(text().size()));
}

// A key typed over the whole text replaces it: the text is cleared first, so that the filter lays the
// key out as the first character. Returns the length of what is left.
int TKeloMaskEditBase::clearIfWholeTextSelected() {
    if (wholeTextSelected(this))
        setText(QString());
    return Length();
}

// A character typed at the end when the text reaches one of the separator's places comes after the
// separator, which is put in first.
void TKeloMaskEditBase::insertSeparatorAt(std::initializer_list<int> places, QChar separator) {
    const int length = Length();
    if (std::ranges::find(places, length) != places.end() && !hasSelectedText() && selStart(this) == length)
        appendText(separator);
}

// Digits only (control characters pass), with the separator put in at its places.
void TKeloMaskEditBase::filterSeparatedDigits(QChar& key, std::initializer_list<int> places,
                                              QChar separator) {
    if (key.unicode() < 32)
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    insertSeparatorAt(places, separator);
}

// ---------------------------------------------------------------------------------------------------
// Key filters

void TKeloMaskEditBase::FiltrarTeclaNumero(QChar& key) {
    filterNumberKey(key, *this, fConfiguracoes->Decimais(), fMaxLength);
}

void TKeloMaskEditBase::FiltrarTeclaCpfCnpj(QChar& key) {
    filterCpfCnpjKey(key, *this, false);
}

void TKeloMaskEditBase::FiltrarTeclaCep(QChar& key) {
    if (key != QChar(Backspace) && !isDigit(key)) {
        key = QChar();
        return;
    }
    if (isDigit(key) && clearIfWholeTextSelected() == 5 && !hasSelectedText())
        appendText(QStringLiteral("-"));
}

void TKeloMaskEditBase::FiltrarTeclaData(QChar& key) {
    filterSeparatedDigits(key, {2, 5}, u'/');
}

void TKeloMaskEditBase::FiltrarTeclaCompetencia(QChar& key) {
    filterSeparatedDigits(key, {2}, u'/');
}

void TKeloMaskEditBase::FiltrarTeclaPlaca(QChar& key) {
    if (key.unicode() < 32)
        return;
    if (key == u' ')
        key = QChar();
    const int length = clearIfWholeTextSelected();
    if (isDigit(key)) {
        if (length < 3) {
            key = QChar();
        } else if (length == 3) {
            if (hasSelectedText() && selStart(this) != length)
                key = QChar();
            else
                appendText(QStringLiteral("-"));
        }
    } else if (isLetter(key)) {
        key = key.toUpper();
        if (length >= 3)
            key = QChar();
    }
}

void TKeloMaskEditBase::FiltrarTeclaHora(QChar& key) {
    if (key == QChar(Backspace))
        return;
    int length = Length();
    if (length == fMaxLength)
        return;
    const bool timeKey = isDigit(key) || key == QChar(Del);
    if (timeKey)
        length = clearIfWholeTextSelected();
    if (length >= 8 || !timeKey) {
        key = QChar();
        return;
    }
    insertSeparatorAt({2, 5}, u':');
}

void TKeloMaskEditBase::FiltrarTeclaDataHora(QChar& key) {
    if (key.unicode() < 32)
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    const int length = Length();
    if (length == 2 || length == 5 || length == 13) {
        if (hasSelectedText() || selStart(this) != length)
            return;
        setText(text() + (length == 13 ? u':' : u'/'));
        setCursorPosition(fMaxLength);
        return;
    }
    if (length >= 16) {
        key = QChar();
        return;
    }
    if (length == 9 || length == 10) {
        setText(length == 9 ? text() + key + u' ' : text() + u' ' + key);
        key = QChar();
        setCursorPosition(fMaxLength);
    }
}

// ---------------------------------------------------------------------------------------------------
// Paste

void TKeloMaskEditBase::pasteClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto clip = [clipboard] { return clipboard->text(); };
    const QString original = clip();
    const TKeloTipoEdit kind = fConfiguracoes->TipoEdit();
    // A single-line field never holds a line end, whatever the kind.
    QString pasted = singleLine(original);
    // Cleaned before it is cut, so that a value that fits once cleaned is taken whole.
    const qsizetype room = fMaxLength - (text().size() - selectedText().size());
    if (fMaxLength > 0 && pasted.size() > room)
        pasted = pasteCharacters(kind, pasted);
    if (fMaxLength > 0 && pasted.size() > fMaxLength)
        pasted.truncate(fMaxLength);
    if (pasted != original)
        clipboard->setText(pasted);

    switch (kind) {
    case tpCodigo: clipboard->setText(ApenasNumeros(clip())); break;
    case tpCpfCnpj:
        if (!ValidarCpfCnpj(clip()))
            GerarErro(MsgCpfCnpj);
        break;
    case tpCep: clipboard->setText(FormatarCep(clip())); break;
    case tpData:
        if (!ValidarData(clip()))
            GerarErro(MsgData);
        break;
    case tpPlaca: clipboard->setText(FormatarPlaca(clip())); break;
    case tpValor:
        if (!ValidarValor(clip()))
            GerarErro(MsgValor);
        break;
    case tpChaveNFe:
        clipboard->setText(documentCharacters(clip()));
        if (!ValidarChaveNFe(clip()))
            GerarErro(MsgChaveNFe);
        break;
    case tpHora:
        if (!ValidarHora(clip()))
            GerarErro(MsgHora);
        break;
    case tpDataHora:
        if (!ValidarDataHora(clip()))
            GerarErro(MsgDataHora);
        break;
    case tpString:
    case tpTelefone:
    case tpCompetencia: break;
    }

    insertLimited(clip());
}

void TKeloMaskEditBase::insertLimited(const QString& value) {
    detail::insertLimited(*this, applyCharCase(value), fMaxLength);
}

} // namespace kelo
