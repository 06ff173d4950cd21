// The masked edit's behaviour: construction, properties, colours and width, focus, validation,
// notifications, and the key path, paste and typed values, which keep the field's text by the rules of
// KeloFieldText.
#include "KeloMaskEditBase.h"

#include "Error.h"
#include "KeloCharacters.h"
#include "KeloColor.h"
#include "KeloFieldText.h"
#include "KeloOwnedProperties.h"
#include "KeloRefusalText.h"
#include "KeloText.h"
#include "KeloValidation.h"
#include "LineEditAdapter_p.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace kelo {

using characters::Del;
using lineedit::filterOnLine;
using lineedit::isAltCharacter;
using lineedit::lineOf;
using lineedit::paintColours;
using lineedit::refuseSelectionPaste;
using lineedit::routeMenuPaste;
using lineedit::typedChar;
using relogio::Error;
using relogio::TColor;
using relogio::TDateTime;

namespace {

// The text that sizes a field of `count` characters. Free text scrolls as in any edit and is measured by
// "0" characters. The kinds whose whole text must show are measured at their widest: the widest digit in
// every place, and for the kinds that take letters the widest capital (the field shows capitals) where a
// letter may stand; a CPF/CNPJ field as the formatted CNPJ, letters in its twelve places and digits in
// its two check places.
QString sizingText(TKeloTipoEdit kind, int count, const QFontMetricsF& metrics) {
    const auto widest = [&metrics](QStringView characters) {
        QChar best = characters.front();
        for (QChar c : characters) {
            if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(best))
                best = c;
        }
        return best;
    };
    if (kind == tpString)
        return QString(count, u'0');
    const QChar digit = widest(u"0123456789");
    const QChar letter = widest(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text(count, digit);
    switch (kind) {
    case tpPlaca: text.fill(letter); break;
    case tpCpfCnpj: {
        QString cnpj = QStringLiteral("LL.LLL.LLL/LLLL-DD");
        cnpj.replace(u'L', letter).replace(u'D', digit);
        // A length of the program's own: the CNPJ's layout as far as it goes, letters past it.
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = i < cnpj.size() ? cnpj[i] : letter;
        break;
    }
    case tpChaveNFe:
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (nfeKeyLetterAllowedAt(i))
                text[i] = letter;
        }
        break;
    default: break;
    }
    return text;
}

QTabWidget* tabWidgetOfPage(QWidget* widget) {
    QWidget* stack = widget->parentWidget();
    if (!stack || !qobject_cast<QStackedWidget*>(stack))
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    return tabs && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction, naming, destruction

TKeloMaskEditBase::TKeloMaskEditBase(QWidget* parent) : QLineEdit(parent) {
    // Text dropped from elsewhere would bypass the key filters and the paste rules.
    setAcceptDrops(false);
    applyColors();
    fConfiguracoes = new TKeloConfiguracoes(this);
    addOwnedComponent(this, fConfiguracoes);
    fSaindo = false;
    fSomenteNumeros = false;
    fKeloHint = new TKeloHint(this);
    addOwnedComponent(this, fKeloHint);
    acceptOwnedPropertyPaths(this);
    fEnabledFlag = !testAttribute(Qt::WA_ForceDisabled);
    fVisibleFlag = !isHidden();
    connect(this, &QLineEdit::textChanged, this, [this] { fValidou = false; });
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) { nameChanged(name); });
    KeloReCreateWnd();
}

TKeloMaskEditBase::~TKeloMaskEditBase() {
    TKeloConfiguracoes* configuracoes = fConfiguracoes;
    fConfiguracoes = nullptr;
    delete configuracoes;
    TKeloHint* hint = fKeloHint;
    fKeloHint = nullptr;
    delete hint;
}

void TKeloMaskEditBase::nameChanged(const QString& name) {
    if (fKeloHint)
        fKeloHint->setObjectName(QStringLiteral("ah") + name);
    if (fConfiguracoes)
        fConfiguracoes->setObjectName(QStringLiteral("cfg") + name);
}

void TKeloMaskEditBase::loaded() {
    if (fConfiguracoes)
        fConfiguracoes->ajustaCorOnFocus();
}

void TKeloMaskEditBase::KeloReCreateWnd() {
    Qt::Alignment horizontal = Qt::AlignLeft;
    switch (fConfiguracoes ? fConfiguracoes->EditAlign() : eaLeft) {
    case eaRight: horizontal = Qt::AlignRight; break;
    case eaCenter: horizontal = Qt::AlignHCenter; break;
    case eaLeft:
    case eaDefault: break;
    }
    setAlignment(horizontal | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------------
// Simple properties

int TKeloMaskEditBase::Length() const {
    return int(text().size());
}

int TKeloMaskEditBase::LengthTrim() const {
    return int(trimBlanks(text()).size());
}

bool TKeloMaskEditBase::IsEmpty() const {
    return fieldtext::isEmpty(fConfiguracoes->TipoEdit(), text());
}

QString TKeloMaskEditBase::applyCharCase(const QString& value) const {
    switch (fCharCase) {
    case ecUpperCase: return value.toUpper();
    case ecLowerCase: return value.toLower();
    case ecNormal: break;
    }
    return value;
}

void TKeloMaskEditBase::setText(const QString& value) {
    QLineEdit::setText(applyCharCase(value));
}

void TKeloMaskEditBase::setCharCase(TEditCharCase value) {
    fCharCase = value;
    const QString cased = applyCharCase(text());
    if (cased != text())
        QLineEdit::setText(cased);
}

void TKeloMaskEditBase::setMaxLength(int value) {
    fMaxLength = value;
    if (!fConfiguracoes || !fConfiguracoes->AutoWidth())
        return;
    const TKeloTipoEdit kind = fConfiguracoes->TipoEdit();
    int characters = value;
    if (characters == 0)
        characters = 50;
    else
        characters += fieldKindDefaults(kind).extraWidthChars;
    const QFontMetricsF metrics(font());
    const qreal measured = metrics.horizontalAdvance(sizingText(kind, std::max(characters, 0), metrics));
    // The line edit scrolls its text once the text and one pixel for the caret outgrow the text area.
    resize(int(std::ceil(measured)) + 1 + frameAllowance(), height());
}

int TKeloMaskEditBase::frameAllowance() const {
    // What the style's frame, the text margins and the line edit's own inner margin take from the
    // width; the same for any width, so it is read from a wide probe rectangle.
    constexpr int Probe = 1000;
    constexpr int InnerMargin = 2; // QLineEdit's horizontal margin on each side of the text
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, Probe, std::max(height(), 1));
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int area = contents.width() - margins.left() - margins.right() - 2 * InnerMargin;
    return Probe - area;
}

void TKeloMaskEditBase::AjustarLargura() {
    setMaxLength(fMaxLength);
}

void TKeloMaskEditBase::applyColors() {
    paintColours(*this, fColor, fFontColor);
}

void TKeloMaskEditBase::setColor(TColor value) {
    if (value == fColor)
        return;
    fColor = value;
    fParentColor = false;
    applyColors();
    colorChanged();
}

void TKeloMaskEditBase::setFontColor(TColor value) {
    if (value == fFontColor)
        return;
    fFontColor = value;
    applyColors();
    fontChanged();
}

void TKeloMaskEditBase::colorChanged() {
    if (!fConfiguracoes)
        return;
    TKeloEditRequerido* requerido = fConfiguracoes->Requerido();
    // Writing the required flag again puts the required colour back; that write is a change too, and
    // the next round finds the colour already in place, which ends the chain.
    if (requerido->Requerido())
        requerido->setRequerido(true);
    else
        requerido->setBackupColor();
}

void TKeloMaskEditBase::fontChanged() {
    AjustarLargura();
    if (fConfiguracoes)
        fConfiguracoes->Requerido()->setBackupColor();
}

void TKeloMaskEditBase::setCtl3D(bool value) {
    fCtl3D = value;
}

void TKeloMaskEditBase::setParentCtl3D(bool value) {
    if (value == fParentCtl3D)
        return;
    fParentCtl3D = value;
    guarded([&] { PropagarPropriedade(this, QStringLiteral("parentctl3d"), value); });
}

void TKeloMaskEditBase::setParentColor(bool value) {
    if (value == fParentColor)
        return;
    if (value && parentWidget())
        setColor(fromQColor(parentWidget()->palette().color(parentWidget()->backgroundRole())));
    fParentColor = value;
    guarded([&] { PropagarPropriedade(this, QStringLiteral("parentcolor"), value); });
}

bool TKeloMaskEditBase::ParentFont() const {
    return !testAttribute(Qt::WA_SetFont);
}

void TKeloMaskEditBase::setParentFont(bool value) {
    if (value == ParentFont())
        return;
    if (value) {
        setFont(QFont());
    } else {
        QFont own = font();
        own.setResolveMask(QFont::AllPropertiesResolved);
        setFont(own);
    }
    guarded([&] { PropagarPropriedade(this, QStringLiteral("parentfont"), value); });
}

void TKeloMaskEditBase::setShowHint(bool value) {
    if (value == fShowHint)
        return;
    fShowHint = value;
    if (value && fKeloHint)
        fKeloHint->setAtivo(false);
}

// ---------------------------------------------------------------------------------------------------
// Errors, focus, validation

template <typename Fn> void TKeloMaskEditBase::guarded(Fn&& fn) {
    try {
        fn();
    } catch (const Error& error) {
        reportEventError(error);
    }
}

void TKeloMaskEditBase::revealPage() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // A page that is not the current one is hidden by its tab widget, not by the program: the walk
    // must still start from it, or a field placed right on a page could never be revealed.
    if (parent->isHidden() && !tabWidgetOfPage(parent))
        return;
    for (QWidget* widget = parent; widget; widget = widget->parentWidget()) {
        if (QTabWidget* tabs = tabWidgetOfPage(widget)) {
            tabs->setCurrentWidget(widget);
            return;
        }
    }
}

bool TKeloMaskEditBase::canFocus() const {
    return isEnabled() && isVisibleTo(window()) && focusPolicy() != Qt::NoFocus;
}

void TKeloMaskEditBase::GerarErro(const QString& message) {
    if (fSaindo)
        return;
    revealPage();
    if (canFocus())
        SetFocusSelectAll();
    throw Error(message);
}

void TKeloMaskEditBase::SetFocusSelectAll() {
    // Nothing raised by a focus handler comes back through setFocus: the field's own handlers report
    // their errors, and the application object catches every other handler's.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TKeloMaskEditBase::Validar() {
    if (fConfiguracoes->Requerido()->Requerido() && IsEmpty())
        GerarErro(refusaltext::Requerido);
    setAsString(text());
    fValidou = true;
}

void TKeloMaskEditBase::doEnter() {
    TKeloEditColorOnFocus* onFocus = fConfiguracoes->ColorOnFocus();
    // A field built by a program has no loading step that records the colours to restore: left with
    // nothing recorded it would turn black, its black text unreadable. Such a field keeps the colours
    // it has just before each entry.
    if (!onFocus->Gravadas())
        onFocus->gravarAoEntrar(fColor, fFontColor);
    setColor(onFocus->Color());
    setFontColor(onFocus->ColorFont());
    const TKeloTipoEdit kind = fConfiguracoes->TipoEdit();
    if (kind == tpCpfCnpj || kind == tpPlaca || kind == tpTelefone)
        setText(ApenasAlfaNumericos(text()));
    fKeloHint->showHint(false);
    selectAll();
}

void TKeloMaskEditBase::doExit() {
    TKeloEditColorOnFocus* onFocus = fConfiguracoes->ColorOnFocus();
    setColor(onFocus->CorOriginal());
    setFontColor(onFocus->CorOriginalFont());
    fSaindo = true;
    try {
        setAsString(text());
    } catch (...) {
        fSaindo = false;
        throw;
    }
    fSaindo = false;
    fKeloHint->hideHint();
}

void TKeloMaskEditBase::focusInEvent(QFocusEvent* event) {
    // Coming back from a popup or from another window is no entering of the field.
    if (!fEntered && event->reason() != Qt::PopupFocusReason) {
        fEntered = true;
        guarded([this] { doEnter(); });
    }
    QLineEdit::focusInEvent(event);
}

void TKeloMaskEditBase::focusOutEvent(QFocusEvent* event) {
    // A popup (the context menu) or another window taking the focus is no leaving of the field.
    if (fEntered && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason) {
        fEntered = false;
        guarded([this] { doExit(); });
    }
    QLineEdit::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Notifications

bool TKeloMaskEditBase::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
        const bool visible = !isHidden();
        if (visible != fVisibleFlag) {
            fVisibleFlag = visible;
            guarded([&] { PropagarPropriedade(this, QStringLiteral("visible"), visible); });
        }
        break;
    }
    case QEvent::ParentChange:
        setParentCtl3D(false);
        setCtl3D(false);
        setCharCase(ecUpperCase);
        break;
    case QEvent::ToolTip:
        if (!fShowHint) {
            event->ignore();
            return true;
        }
        break;
    default: break;
    }
    return QLineEdit::event(event);
}

void TKeloMaskEditBase::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange: AjustarLargura(); break;
    case QEvent::FontChange:
        fontChanged();
        if (ParentFont())
            guarded([this] { PropagarPropriedade(this, QStringLiteral("parentfont"), true); });
        break;
    case QEvent::EnabledChange: {
        // Only the field's own flag counts, not a parent being disabled.
        const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
        if (enabled != fEnabledFlag) {
            fEnabledFlag = enabled;
            guarded([&] { PropagarPropriedade(this, QStringLiteral("enabled"), enabled); });
        }
        break;
    }
    default: break;
    }
}

void TKeloMaskEditBase::enterEvent(QEnterEvent* event) {
    QLineEdit::enterEvent(event);
    fKeloHint->showHint(true);
}

void TKeloMaskEditBase::leaveEvent(QEvent* event) {
    QLineEdit::leaveEvent(event);
    fKeloHint->hideHint();
}

void TKeloMaskEditBase::PropagarPropriedade(QObject* component, const QString& name, const QVariant& value) {
    const QList<QObject*> owned = ownedComponents(component);
    for (const QPointer<QObject> item : owned) {
        if (!item)
            continue;
        try {
            if (item->isWidgetType() && writePropertyNoCase(item, name, value))
                continue;
            PropagarPropriedade(item, name, value);
        } catch (const Error& error) {
            throw Error(plainClassName(item) + QStringLiteral("  ") + error.message());
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Context menu and mouse

QMenu* TKeloMaskEditBase::createContextMenu() {
    QMenu* menu = createStandardContextMenu();
    routeMenuPaste(*menu, *this, [this] { guarded([this] { pasteClipboard(); }); });
    return menu;
}

void TKeloMaskEditBase::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TKeloMaskEditBase::mouseReleaseEvent(QMouseEvent* event) {
    if (!refuseSelectionPaste(event))
        QLineEdit::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Keys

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
        if (!fieldtext::takeNfeKeyLetter(key, lineOf(*this), fieldtext::Dialect::Masked))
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

// ---------------------------------------------------------------------------------------------------
// Key filters: the kinds' rules, run over the field's line.

void TKeloMaskEditBase::FiltrarTeclaNumero(QChar& key) {
    fieldtext::filterNumberKey(key, lineOf(*this), fConfiguracoes->Decimais(), fMaxLength);
}

void TKeloMaskEditBase::FiltrarTeclaCpfCnpj(QChar& key) {
    fieldtext::filterCpfCnpjKey(key, lineOf(*this), fieldtext::Dialect::Masked);
}

void TKeloMaskEditBase::FiltrarTeclaCep(QChar& key) {
    filterOnLine(*this, key, fieldtext::filterCepKey);
}

void TKeloMaskEditBase::FiltrarTeclaData(QChar& key) {
    filterOnLine(*this, key, fieldtext::filterDataKey);
}

void TKeloMaskEditBase::FiltrarTeclaCompetencia(QChar& key) {
    filterOnLine(*this, key, fieldtext::filterCompetenciaKey);
}

void TKeloMaskEditBase::FiltrarTeclaPlaca(QChar& key) {
    filterOnLine(*this, key, [](QChar& k, FieldLine& line) {
        fieldtext::filterPlacaKey(k, line, fieldtext::Dialect::Masked);
    });
}

void TKeloMaskEditBase::FiltrarTeclaHora(QChar& key) {
    filterOnLine(*this, key,
                 [this](QChar& k, FieldLine& line) { fieldtext::filterHoraKey(k, line, fMaxLength); });
}

void TKeloMaskEditBase::FiltrarTeclaDataHora(QChar& key) {
    filterOnLine(*this, key,
                 [this](QChar& k, FieldLine& line) { fieldtext::filterDataHoraKey(k, line, fMaxLength); });
}

// ---------------------------------------------------------------------------------------------------
// Paste

void TKeloMaskEditBase::pasteClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto clip = [clipboard] { return clipboard->text(); };
    const QString original = clip();
    const TKeloTipoEdit kind = fConfiguracoes->TipoEdit();
    const QString pasted = fieldtext::cleanPaste(kind, original, lineOf(*this), fMaxLength);
    if (pasted != original)
        clipboard->setText(pasted);
    // The kind's form goes to the clipboard too, and the clipboard's text is what is tested and inserted.
    if (const std::optional<QString> form = fieldtext::pasteForm(kind, clip()))
        clipboard->setText(*form);
    if (const fieldtext::Refusal refusal = fieldtext::pasteRefusal(kind, clip());
        refusal != fieldtext::Refusal::None)
        GerarErro(refusaltext::maskedEditText(refusal));
    insertLimited(clip());
}

void TKeloMaskEditBase::insertLimited(const QString& value) {
    lineedit::insertLimited(*this, applyCharCase(value), fMaxLength);
}

// ---------------------------------------------------------------------------------------------------
// Typed values: each getter reads through AsString(), each setter writes through setAsString() (or
// setAsLargeInt()), so a descendant that replaces one of them changes them all.

QString TKeloMaskEditBase::AsString() {
    return text();
}

void TKeloMaskEditBase::setAsString(const QString& value) {
    const relogio::FormatSettings& settings = relogio::formatSettings();
    if (TextoVazio(value) && fConfiguracoes->Requerido()->Requerido())
        GerarErro(refusaltext::Requerido);
    const auto form =
        fieldtext::normalForm(fConfiguracoes->TipoEdit(), value, fConfiguracoes->Decimais(), settings);
    if (const QString* normal = std::get_if<QString>(&form))
        setText(*normal);
    else if (const fieldtext::Refusal refusal = std::get<fieldtext::Refusal>(form);
             refusal != fieldtext::Refusal::None)
        GerarErro(refusaltext::maskedEditText(refusal));
}

TDateTime TKeloMaskEditBase::valueOrError(const std::optional<TDateTime>& value, const QString& message) {
    if (!value) {
        GerarErro(message);
        return 0;
    }
    return *value;
}

TDateTime TKeloMaskEditBase::AsDate() {
    return valueOrError(fieldtext::readDate(AsString()), refusaltext::Data);
}

void TKeloMaskEditBase::setAsDate(TDateTime value) {
    setAsString(relogio::dateToStr(value));
}

TDateTime TKeloMaskEditBase::AsTime() {
    return valueOrError(fieldtext::readTime(AsString()), refusaltext::Hora);
}

void TKeloMaskEditBase::setAsTime(TDateTime value) {
    setAsString(relogio::timeToStr(value));
}

TDateTime TKeloMaskEditBase::AsDateTime() {
    return valueOrError(fieldtext::readDateTime(AsString()), refusaltext::Data);
}

void TKeloMaskEditBase::setAsDateTime(TDateTime value) {
    setAsString(relogio::dateTimeToStr(value));
}

double TKeloMaskEditBase::AsFloat() {
    return fieldtext::readFloat(AsString());
}

void TKeloMaskEditBase::setAsFloat(double value) {
    setAsString(fieldtext::floatText(value));
}

int TKeloMaskEditBase::AsInteger() {
    return fieldtext::readInteger(AsString());
}

void TKeloMaskEditBase::setAsInteger(int value) {
    setAsLargeInt(value);
}

qint64 TKeloMaskEditBase::AsLargeInt() {
    return fieldtext::readLargeInt(AsString());
}

void TKeloMaskEditBase::setAsLargeInt(qint64 value) {
    if (value == 0 && fConfiguracoes->Requerido()->Requerido()) {
        setText(QStringLiteral("0"));
        return;
    }
    setAsString(QString::number(value));
}

Currency TKeloMaskEditBase::AsCurrency() const {
    return fieldtext::readCurrencyValue(text());
}

void TKeloMaskEditBase::setAsCurrency(Currency value) {
    setAsString(fieldtext::currencyText(value));
}

} // namespace kelo
