#include "DBEditKelo.h"

#include "Error.h"
#include "FormatSettings.h"
#include "KeloColor.h"
#include "KeloComponent.h"
#include "KeloMaskEditBase_p.h"
#include "KeloNumberText.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataWidgetMapper>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace kelo {

using detail::Backspace;
using detail::Del;
using detail::filterCpfCnpjKey;
using detail::filterNumberKey;
using detail::isAltCharacter;
using detail::isDigit;
using detail::isLetter;
using detail::selStart;
using detail::typedChar;
using relogio::Error;
using relogio::TColor;
using relogio::TDateTime;

namespace {

const QString MsgDecimais = QStringLiteral("Impossível definir casas decimais com os tipos tpCodigo, "
                                           "tpPlaca, tpCpfCnpj, tpTelefone, tpCep ou tpData");
const QString MsgRequerido = QStringLiteral("Campo obrigatório. Favor preencher!!!");
const QString MsgCpfCnpj = QStringLiteral("CPF/CNPJ Inválido. Verifique!!!");
const QString MsgData = QStringLiteral("Data inválida. Verifique!!!");
const QString MsgHora = QStringLiteral("Hora inválida. Verifique!!!");

bool isControl(QChar c) {
    return c.unicode() < 32;
}

bool isLeavingKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Down;
}

// No Shift, Alt, Ctrl or mouse button held.
bool noShift(Qt::KeyboardModifiers shift) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(shift & held) && QGuiApplication::mouseButtons() == Qt::NoButton;
}

// Shown or to be shown with its parent: the button's own visibility, not whether its window is up.
bool visibleButton(const QWidget* button) {
    const QWidget* parent = button->parentWidget();
    return parent ? button->isVisibleTo(parent) : button->isVisible();
}

// One character repeated through the whole number (111.111.111-11): check digits that compute do not
// make it a real one. The letters of an alphanumeric CNPJ are characters of it as much as its digits.
bool sameCharacterThroughout(const QString& text) {
    const QString characters = documentCharacters(text);
    return !characters.isEmpty() && characters.count(characters[0]) == characters.size();
}

// The whole number the text holds (blanks around it allowed), 0 when it holds none.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = trimBlanks(text).toString().toInt(&ok, 10);
    return ok ? value : 0;
}

double decimalNumber(const QString& text) {
    return ValidarValor(text, relogio::formatSettings()).value_or(0.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and binding

TDBEditKelo::TDBEditKelo(QWidget* parent) : QLineEdit(parent) {
    // Text dropped from elsewhere would bypass the key filters and the length limit.
    setAcceptDrops(false);
    applyColors();
    FDecimais = 0;
    FTipo = tpString;
    FRequerido = new TEditKeloRequerido(this);
    FColorFocus = new TEditKeloSetFocus(this);
    fCtl3D = parent == nullptr;
    // The key-down step and the focus colours run ahead of every other filter of the edit's events.
    installEventFilter(this);
}

TDBEditKelo::~TDBEditKelo() {
    delete FRequerido.data();
    delete FColorFocus.data();
}

void TDBEditKelo::setDataField(QDataWidgetMapper* mapper, int section) {
    if (fDataSource)
        fDataSource->removeMapping(this);
    fDataSource = mapper;
    fDataField = mapper ? section : -1;
    if (!mapper)
        return;
    mapper->addMapping(this, section);
    // The mapper's delegate filters the edit's events too, takes Tab for itself and writes the model on
    // leaving: the edit's own filter goes back in front, so that its checks and formatting come first.
    installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------------
// Properties

void TDBEditKelo::setTipo(TTipoEditKelo value) {
    // An ordinal written by name may lie outside the kinds.
    if (value > tpHora)
        return;
    if (value != FTipo) {
        const bool narrow =
            !fCtl3D && font().pointSize() == 8 && font().family() == QLatin1String("Courier New");
        if (value < tpValor)
            FDecimais = 0;
        int maxLength = -1;
        int width = -1;
        switch (value) {
        case tpCpfCnpj: maxLength = 14, width = 130; break;
        case tpCep: maxLength = 9, width = 67; break;
        case tpData: maxLength = 10, width = 74; break;
        case tpPlaca: maxLength = 8, width = 64; break;
        case tpTelefone: maxLength = 14, width = 103; break;
        default: break;
        }
        if (maxLength >= 0)
            setMaxLength(maxLength);
        if (width >= 0 && narrow)
            resize(width, height());
    }
    FTipo = value;
}

void TDBEditKelo::setDecimais(int value) {
    switch (FTipo) {
    case tpCodigo:
    case tpCpfCnpj:
    case tpCep:
    case tpData:
    case tpPlaca:
    case tpTelefone:
        if (value > 0)
            throw Error(MsgDecimais);
        break;
    default: break;
    }
    FDecimais = value;
}

void TDBEditKelo::setSpeedButton(QToolButton* value) {
    if (!value || value == FSpeedButton)
        return;
    FSpeedButton = value;
}

void TDBEditKelo::applyColors() {
    QPalette colors = palette();
    colors.setColor(QPalette::Base, toQColor(fColor));
    colors.setColor(QPalette::Text, toQColor(fFontColor));
    setPalette(colors);
}

void TDBEditKelo::setColor(TColor value) {
    fColor = value;
    applyColors();
}

void TDBEditKelo::setFontColor(TColor value) {
    fFontColor = value;
    applyColors();
}

void TDBEditKelo::SetFocusSelectAll() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TDBEditKelo::refuse(const QString& message) {
    SetFocusSelectAll();
    throw Error(message);
}

// ---------------------------------------------------------------------------------------------------
// Entering and leaving

void TDBEditKelo::DoEnter() {
    if (FTipo == tpCpfCnpj)
        setText(FormatarCpfCnpj(text()));
    if (FColorFocus) {
        FColorFocus->setOldColor(fColor);
        setColor(FColorFocus->Color());
        FColorFocus->setOldColorFont(fFontColor);
        setFontColor(FColorFocus->ColorFont());
    }
}

void TDBEditKelo::DoExit() {
    if (FColorFocus) {
        setColor(FColorFocus->OldColor());
        setFontColor(FColorFocus->OldColorFont());
    }
    if (FTipo == tpTelefone)
        setText(FormatarTelefone(text()));
}

// ---------------------------------------------------------------------------------------------------
// Keys

void TDBEditKelo::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (FSpeedButton && visibleButton(FSpeedButton) && key == Qt::Key_F4 && noShift(shift))
        FSpeedButton->click();

    if (isLeavingKey(key) && FRequerido && FRequerido->Requerido()) {
        if (TextoVazio(text()))
            refuse(MsgRequerido);
        if (FTipo == tpCpfCnpj) {
            setText(FormatarCpfCnpj(text()));
            if (!ValidarCpfCnpj(text()) || sameCharacterThroughout(text()))
                refuse(MsgCpfCnpj);
        }
        if (FTipo == tpData) {
            const relogio::FormatSettings& settings = relogio::formatSettings();
            const auto date = ValidarData(text(), settings);
            if (!date)
                refuse(MsgData);
            setText(relogio::dateToStr(*date, settings));
        }
    }

    if (FOnKeyDown) {
        const TKeyEvent handler = FOnKeyDown;
        handler(this, key, shift);
    }
}

bool TDBEditKelo::keyDownFiltered(QKeyEvent* event) {
    int key = event->key();
    const int original = key;
    try {
        KeyDown(key, event->modifiers());
    } catch (const Error& error) {
        // A refused key goes no further: the focus stays and nothing is typed.
        event->accept();
        reportEventError(error);
        return true;
    }
    if (key == original)
        return false;
    if (key != 0) {
        QKeyEvent replaced(QEvent::KeyPress, key, event->modifiers());
        this->event(&replaced);
    }
    event->accept();
    return true;
}

void TDBEditKelo::KeyPress(QChar& key) {
    switch (FTipo) {
    case tpCodigo:
    case tpValor: ValidaTeclaNumero(key, FDecimais); break;
    case tpCpfCnpj: ValidaTeclaCpfCnpj(key); break;
    case tpCep: ValidaTeclaCep(key); break;
    case tpData: ValidaTeclaData(key); break;
    case tpPlaca: ValidaTeclaPlaca(key); break;
    case tpChaveNFe: ValidaTeclaChaveNFe(key); break;
    case tpString:
    case tpTelefone:
    case tpCompetencia:
    case tpHora: break;
    }
}

void TDBEditKelo::keyPressEvent(QKeyEvent* event) {
    QChar typed = typedChar(event);
    if (typed.isNull()) {
        if (isAltCharacter(event)) {
            event->ignore();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar before = typed;
    KeyPress(typed);
    if (typed.isNull()) {
        // A swallowed Enter or Escape still reaches the window, as an untouched one would.
        event->setAccepted(!isControl(before));
        return;
    }
    if (isControl(typed) || typed.unicode() == Del) {
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    insertLimited(QString(typed));
    event->accept();
}

// ---------------------------------------------------------------------------------------------------
// Key filters

void TDBEditKelo::appendText(const QString& suffix) {
    setText(text() + suffix);
    setCursorPosition(int(text().size()));
}

// The data-aware edit reserves no places for the decimals, and lets Ctrl+Backspace delete a word.
void TDBEditKelo::ValidaTeclaNumero(QChar& key, int decimais) {
    filterNumberKey(key, *this, decimais, 0);
}

void TDBEditKelo::ValidaTeclaCpfCnpj(QChar& key) {
    filterCpfCnpjKey(key, *this, true);
}

void TDBEditKelo::ValidaTeclaChaveNFe(QChar& key) {
    // The key's field takes whatever is typed; only a letter of the emitter's CNPJ inside the key is
    // made a capital, as the key's check digit reads it.
    if (isLetter(key) && nfeKeyLetterAllowedAt(documentCharacters(text().left(selStart(this))).size()))
        key = key.toUpper();
}

void TDBEditKelo::ValidaTeclaCep(QChar& key) {
    if (key != QChar(Backspace) && !isDigit(key)) {
        key = QChar();
        return;
    }
    if (!isDigit(key))
        return;
    if (selectedText().size() == text().size())
        setText(QString());
    if (text().size() == 5 && !hasSelectedText())
        appendText(QStringLiteral("-"));
}

void TDBEditKelo::ValidaTeclaData(QChar& key) {
    if (isControl(key))
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    const qsizetype length = text().size();
    if ((length == 2 || length == 5) && !hasSelectedText() && cursorPosition() == length)
        appendText(QStringLiteral("/"));
}

void TDBEditKelo::ValidaTeclaPlaca(QChar& key) {
    if (isControl(key))
        return;
    const qsizetype length = text().size();
    if (isDigit(key)) {
        if (length < 3) {
            key = QChar();
        } else if (length == 3) {
            const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
            if (hasSelectedText() || start != length)
                key = QChar();
            else
                appendText(QStringLiteral("-"));
        }
        return;
    }
    if (isLetter(key)) {
        key = key.toUpper();
        if (length >= 3)
            key = QChar();
    }
}

// ---------------------------------------------------------------------------------------------------
// Paste and the length limit

void TDBEditKelo::insertLimited(const QString& value) {
    detail::insertLimited(*this, value, fMaxLength);
}

void TDBEditKelo::pasteClipboard() {
    // A single-line field never holds a line end, whatever the kind.
    QString pasted = singleLine(QGuiApplication::clipboard()->text());
    // A number or key pasted laid out, in groups or in lower case comes in bare: its digits and
    // capitals only, so that its separators do not use up the room the number needs.
    if (FTipo == tpCpfCnpj || FTipo == tpChaveNFe)
        pasted = documentCharacters(pasted);
    insertLimited(pasted);
}

void TDBEditKelo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The paste entry is the one wired to QLineEdit::paste (by name up to Qt 6.4, by pointer later).
    for (QAction* action : menu->actions()) {
        const bool byPointer = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        const bool byName = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (byPointer || byName)
            connect(action, &QAction::triggered, this, [this] { pasteClipboard(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TDBEditKelo::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 selection paste of the middle button would pass by the length limit.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Events

bool TDBEditKelo::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        fCtl3D = false;
    return QLineEdit::event(event);
}

bool TDBEditKelo::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this)
        return QLineEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return keyDownFiltered(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        // Coming back from a popup or from another window is no entering of the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!fEntered && reason != Qt::PopupFocusReason) {
            fEntered = true;
            DoEnter();
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (fEntered && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            fEntered = false;
            DoExit();
        }
        break;
    }
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Typed values

void TDBEditKelo::setAsString(const QString& value) {
    setText(value);
    if (FTipo == tpCodigo)
        setAsInteger(wholeNumber(text()));
    else if (FTipo == tpValor)
        setAsFloat(decimalNumber(text()));
}

void TDBEditKelo::setAsInteger(int value) {
    const QString number = QString::number(value);
    setText(fMaxLength > 0 ? number.rightJustified(fMaxLength, u' ') : number);
}

int TDBEditKelo::AsInteger() {
    setAsInteger(wholeNumber(text()));
    return wholeNumber(text());
}

void TDBEditKelo::setAsFloat(double value) {
    const QChar separator = relogio::formatSettings().decimalSeparator;
    if (FDecimais > 0) {
        const QString number = fixedToStr(value, FDecimais, separator);
        setText(fMaxLength > 0 ? number.rightJustified(fMaxLength, u' ') : number);
    } else {
        setText(floatToStr(value, separator));
    }
}

double TDBEditKelo::AsFloat() {
    setAsFloat(decimalNumber(text()));
    return decimalNumber(text());
}

TDateTime TDBEditKelo::AsDate() {
    const relogio::FormatSettings& settings = relogio::formatSettings();
    const auto date = ValidarData(text(), settings);
    if (!date)
        refuse(MsgData);
    setText(relogio::dateToStr(*date, settings));
    return *date;
}

void TDBEditKelo::setAsDate(TDateTime value) {
    setText(relogio::dateToStr(value));
}

TDateTime TDBEditKelo::AsTime() {
    const relogio::FormatSettings& settings = relogio::formatSettings();
    const auto time = ValidarHora(text(), settings);
    if (!time)
        refuse(MsgHora);
    setText(relogio::timeToStr(*time, settings));
    return *time;
}

void TDBEditKelo::setAsTime(TDateTime value) {
    setText(relogio::timeToStr(value));
}

TDateTime TDBEditKelo::AsDateTime() {
    const TDateTime date = AsDate();
    setText(relogio::dateToStr(date));
    return date;
}

void TDBEditKelo::setAsDateTime(TDateTime value) {
    setText(relogio::dateToStr(value));
}

} // namespace kelo
