// The data-aware edit: its kinds and decimals, key path, leaving-key checks, colours and button.
#include "DBEditKelo.h"

#include "Error.h"
#include "FormatSettings.h"
#include "KeloCharacters.h"
#include "KeloComponent.h"
#include "KeloFieldText.h"
#include "KeloOwnedProperties.h"
#include "KeloText.h"
#include "KeloValidation.h"
#include "LineEditAdapter_p.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataWidgetMapper>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace kelo {

using characters::Del;
using fieldtext::Dialect;
using lineedit::isAltCharacter;
using lineedit::lineOf;
using lineedit::replayWrites;
using lineedit::routeMenuPaste;
using lineedit::typedChar;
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
    acceptOwnedPropertyPaths(this);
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
    lineedit::paintColours(*this, fColor, fFontColor);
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
            if (!ValidarCpfCnpj(text()) || fieldtext::sameCharacterThroughout(text()))
                refuse(MsgCpfCnpj);
        }
        if (FTipo == tpData)
            rewrittenValue(fieldtext::readDate, relogio::dateToStr, MsgData);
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
    // The kinds share their ordinals with the masked edit's, and so the masked edit's text rules, in the
    // data-aware edit's dialect.
    FieldLine line = lineOf(*this);
    switch (FTipo) {
    case tpCodigo:
    // The data-aware edit reserves no places for the decimals.
    case tpValor: fieldtext::filterNumberKey(key, line, FDecimais, 0); break;
    case tpCpfCnpj: fieldtext::filterCpfCnpjKey(key, line, Dialect::DataAware); break;
    case tpCep: fieldtext::filterCepKey(key, line); break;
    case tpData: fieldtext::filterDataKey(key, line); break;
    case tpPlaca: fieldtext::filterPlacaKey(key, line, Dialect::DataAware); break;
    // The key's field takes whatever is typed; only a letter of the emitter's CNPJ inside the key is
    // made a capital, as the key's check digit reads it.
    case tpChaveNFe: fieldtext::takeNfeKeyLetter(key, line, Dialect::DataAware); break;
    case tpString:
    case tpTelefone:
    case tpCompetencia:
    case tpHora: break;
    }
    replayWrites(*this, line);
}

void TDBEditKelo::keyPressEvent(QKeyEvent* event) {
    QChar typed = typedChar(event);
    if (typed.isNull()) {
        if (isAltCharacter(event)) {
            event->ignore();
            return;
        }
        passOn(event);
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
        passOn(event);
        return;
    }
    insertLimited(QString(typed));
    event->accept();
}

// A key the filters leave to the line edit; the paste sequence goes to the edit's own paste.
void TDBEditKelo::passOn(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Paste and the length limit

void TDBEditKelo::insertLimited(const QString& value) {
    lineedit::insertLimited(*this, value, fMaxLength);
}

void TDBEditKelo::pasteClipboard() {
    insertLimited(fieldtext::dataAwarePaste(TKeloTipoEdit(FTipo), QGuiApplication::clipboard()->text()));
}

void TDBEditKelo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    routeMenuPaste(*menu, *this, [this] { pasteClipboard(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TDBEditKelo::mouseReleaseEvent(QMouseEvent* event) {
    if (!lineedit::refuseSelectionPaste(event))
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
        setAsInteger(fieldtext::readTrimmedInteger(text()));
    else if (FTipo == tpValor)
        setAsFloat(fieldtext::readFloat(text()));
}

void TDBEditKelo::setAsInteger(int value) {
    setText(fieldtext::justified(QString::number(value), fMaxLength));
}

int TDBEditKelo::AsInteger() {
    setAsInteger(fieldtext::readTrimmedInteger(text()));
    return fieldtext::readTrimmedInteger(text());
}

void TDBEditKelo::setAsFloat(double value) {
    const QString number =
        fieldtext::numberText(value, FDecimais, relogio::formatSettings().decimalSeparator);
    // Only the fixed-point form is justified.
    setText(FDecimais > 0 ? fieldtext::justified(number, fMaxLength) : number);
}

double TDBEditKelo::AsFloat() {
    setAsFloat(fieldtext::readFloat(text()));
    return fieldtext::readFloat(text());
}

TDateTime TDBEditKelo::rewrittenValue(std::optional<TDateTime> (*read)(const QString&),
                                      QString (*write)(TDateTime, const relogio::FormatSettings&),
                                      const QString& message) {
    const std::optional<TDateTime> value = read(text());
    if (!value)
        refuse(message);
    setText(write(*value, relogio::formatSettings()));
    return *value;
}

TDateTime TDBEditKelo::AsDate() {
    return rewrittenValue(fieldtext::readDate, relogio::dateToStr, MsgData);
}

void TDBEditKelo::setAsDate(TDateTime value) {
    setText(relogio::dateToStr(value));
}

TDateTime TDBEditKelo::AsTime() {
    return rewrittenValue(fieldtext::readTime, relogio::timeToStr, MsgHora);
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
