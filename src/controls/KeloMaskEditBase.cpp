#include "KeloMaskEditBase.h"

#include "Error.h"
#include "KeloColor.h"
#include "KeloMaskEditBase_p.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

// The masked edit's behaviour: construction, properties, colours and width, focus, validation and
// notifications. Its key path and paste are in KeloMaskEditKeys.cpp, its typed values in
// KeloMaskEditValues.cpp.

namespace kelo {

using namespace detail;
using relogio::Error;
using relogio::TColor;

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
    const QString value = text();
    switch (fConfiguracoes->TipoEdit()) {
    case tpCodigo: return trimBlanks(value) == u"0";
    // The letters of an alphanumeric CNPJ are characters of the number as much as its digits.
    case tpCpfCnpj: return documentCharacters(value).isEmpty();
    case tpCep:
    case tpPlaca: return ApenasNumeros(value).isEmpty();
    case tpData: return TextoVazio(value) || value == QLatin1String("  /  /    ");
    case tpTelefone: return TextoVazio(value) || value == QLatin1String("(  )     - ");
    case tpHora: return TextoVazio(value) || value == QLatin1String("__:__");
    default: return TextoVazio(value);
    }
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
    QPalette colors = palette();
    colors.setColor(QPalette::Base, toQColor(fColor));
    colors.setColor(QPalette::Text, toQColor(fFontColor));
    setPalette(colors);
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
        GerarErro(MsgRequerido);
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
    // The paste entry is the one wired to QLineEdit::paste (by name up to Qt 6.4, by pointer later);
    // its object name and text vary with Qt's version and language.
    for (QAction* action : menu->actions()) {
        const bool byPointer = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        const bool byName = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
        if (byPointer || byName)
            connect(action, &QAction::triggered, this, [this] { guarded([this] { pasteClipboard(); }); });
    }
    return menu;
}

void TKeloMaskEditBase::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TKeloMaskEditBase::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 selection paste of the middle button would pass by the key filters and the paste rules.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace kelo
