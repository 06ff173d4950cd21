#include "KeloMaskEditBase.h"

#include "Error.h"
#include "FormatSettings.h"
#include "KeloText.h"
#include "KeloValidation.h"

#include <QAction>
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
#include <limits>
#include <optional>

namespace kelo {

using relogio::Error;
using relogio::TColor;
using relogio::TDateTime;

namespace {

const QString MsgRequerido = QStringLiteral("Campo obrigatório. Favor preencher!");
const QString MsgCpfCnpj = QStringLiteral("CPF/CNPJ inválido. Verifique!");
const QString MsgData = QStringLiteral("Data inválida. Verifique!");
const QString MsgHora = QStringLiteral("Hora inválida. Verifique!");
const QString MsgDataHora = QStringLiteral("Data/Hora Inválida. Verifique!");
const QString MsgCompetencia = QStringLiteral("Competência inválida. Verifique!");
const QString MsgChaveNFe = QStringLiteral("Chave da nota fiscal inválida!");
const QString MsgValor = QStringLiteral("Valor inválido. Verifique!");

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

constexpr char16_t Backspace = 8;
constexpr char16_t Del = 127;

// A whole number as the platform's integer conversion reads it: leading spaces, an optional sign and
// decimal digits, nothing after them; out of range is no number.
template <typename Int> std::optional<Int> readWholeNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches the type's minimum.
    Int value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        const int digit = text[i].unicode() - u'0';
        if (value < (std::numeric_limits<Int>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<Int>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// The general number form: the shortest text with up to 15 significant digits; an exponent form
// from 1E15 on and below 0,00001.
QString floatToStr(double value, QChar separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString result = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 15 || exponent < -5) {
        result += digits.left(1);
        if (digits.size() > 1)
            result += separator + digits.mid(1);
        result += u'E';
        if (exponent < 0)
            result += u'-';
        result += QString::number(std::abs(exponent));
        return result;
    }
    QString integral;
    QString fraction;
    if (exponent >= 0) {
        integral = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
        fraction = digits.mid(exponent + 1);
    } else {
        integral = QStringLiteral("0");
        fraction = QString(-exponent - 1, u'0') + digits;
    }
    result += integral;
    if (!fraction.isEmpty())
        result += separator + fraction;
    return result;
}

// Fixed-point form with `decimals` places, the locale's separator, no thousands separator.
QString fixedToStr(double value, int decimals, QChar separator) {
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(u'-')) {
        bool allZero = true;
        for (QChar c : text) {
            if (isDigit(c) && c != u'0')
                allZero = false;
        }
        if (allZero)
            text.remove(0, 1);
    }
    text.replace(u'.', separator);
    return text;
}

// The general currency form: up to four decimals, no trailing zeros.
QString currencyToStr(Currency value, QChar separator) {
    const bool negative = value.scaled < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value.scaled) : quint64(value.scaled);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / Currency::Scale);
    QString fraction = QString::number(magnitude % Currency::Scale).rightJustified(4, u'0');
    while (!fraction.isEmpty() && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += separator + fraction;
    return text;
}

// A number text as currency, exactly (no detour through a double): the digits are scaled by 10^4 and
// rounded half away from zero at the fourth decimal; out of range is no number.
std::optional<qint64> readCurrency(const QString& text, const relogio::FormatSettings& settings) {
    if (!ValidarValor(text, settings))
        return std::nullopt;
    QString body = text.trimmed();
    bool negative = false;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        negative = body.startsWith(u'-');
        body.remove(0, 1);
    }
    int exponent = 0;
    const qsizetype e = body.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = body.mid(e + 1).toInt(&ok);
        if (!ok || std::abs(exponent) > 400)
            return std::nullopt;
        body.truncate(e);
    }
    QString digits;
    int fractionDigits = 0;
    bool inFraction = false;
    for (QChar c : body) {
        if (c == settings.decimalSeparator) {
            inFraction = true;
        } else if (isDigit(c)) {
            digits += c;
            if (inFraction)
                ++fractionDigits;
        }
    }
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    const int shift = exponent - fractionDigits + 4;
    constexpr __int128 Limit = __int128(std::numeric_limits<qint64>::max()) + 1;
    __int128 scaled = 0;
    const auto fits = [&] { return scaled <= Limit; };
    if (shift >= 0) {
        for (QChar c : digits) {
            scaled = scaled * 10 + (c.unicode() - u'0');
            if (!fits())
                return std::nullopt;
        }
        for (int i = 0; i < shift && scaled != 0; ++i) {
            scaled *= 10;
            if (!fits())
                return std::nullopt;
        }
    } else {
        const qsizetype keep = digits.size() + shift;
        for (qsizetype i = 0; i < keep; ++i) {
            scaled = scaled * 10 + (digits[i].unicode() - u'0');
            if (!fits())
                return std::nullopt;
        }
        if (keep >= 0 && keep < digits.size() && digits[keep] >= u'5')
            ++scaled;
    }
    if (negative)
        scaled = -scaled;
    if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(scaled);
}

// The start of the selection, or the caret when nothing is selected.
int selStart(const QLineEdit* edit) {
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}
bool wholeTextSelected(const QLineEdit* edit) {
    return edit->selectedText().size() == edit->text().size();
}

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

// The text a field of this kind shows at its widest in `count` characters: the widest digit in every
// place, and the widest capital or digit where the kind lets letters in (the field shows capitals).
QString widestText(TKeloTipoEdit kind, int count, const QFontMetricsF& metrics) {
    const auto widest = [&metrics](QStringView characters) {
        QChar best = characters.front();
        for (QChar c : characters) {
            if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(best))
                best = c;
        }
        return best;
    };
    const QChar digit = widest(u"0123456789");
    const QChar letter = widest(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text(count, digit);
    switch (kind) {
    case tpString:
    case tpPlaca:
    case tpCpfCnpj: text.fill(letter); break;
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
// Currency

Currency Currency::fromDouble(double value) {
    const double scaled = std::round(value * Scale);
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return Currency{};
    return Currency{qint64(scaled)};
}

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
    const qreal measured = metrics.horizontalAdvance(widestText(kind, std::max(characters, 0), metrics));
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
    colors.setColor(QPalette::Base, relogio::toQColor(fColor));
    colors.setColor(QPalette::Text, relogio::toQColor(fFontColor));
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
        setColor(relogio::fromQColor(parentWidget()->palette().color(parentWidget()->backgroundRole())));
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
    try {
        revealPage();
    } catch (...) {
    }
    if (canFocus())
        SetFocusSelectAll();
    throw Error(message);
}

void TKeloMaskEditBase::SetFocusSelectAll() {
    try {
        setFocus(Qt::OtherFocusReason);
    } catch (const Error&) {
    }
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
    if (isReadOnly())
        return;
    QString inserted = applyCharCase(value);
    if (fMaxLength > 0) {
        const qsizetype room = fMaxLength - (text().size() - selectedText().size());
        inserted.truncate(std::max<qsizetype>(room, 0));
    }
    if (inserted.isEmpty() && !hasSelectedText())
        return;
    insert(inserted);
}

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

// ---------------------------------------------------------------------------------------------------
// Keys

QChar TKeloMaskEditBase::typedChar(const QKeyEvent* event) {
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
            const QString text = event->text();
            // Alt combinations make no character of the field's; everything else keeps Qt's handling.
            if (!text.isEmpty() && text[0].isPrint() && (event->modifiers() & Qt::AltModifier)) {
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

// ---------------------------------------------------------------------------------------------------
// Key filters

void TKeloMaskEditBase::FiltrarTeclaNumero(QChar& key) {
    const QChar separator = relogio::formatSettings().decimalSeparator;
    if (key == u'.')
        key = u',';
    if (key == u',' || isDigit(key)) {
        const int decimais = fConfiguracoes->Decimais();
        const int length = Length();
        if (decimais == 0 && key == u',') {
            key = QChar();
            return;
        }
        // The last places stay reserved for the separator and the decimals; without a limit there is
        // nothing to reserve.
        if (decimais > 0 && fMaxLength > 0 && length + decimais + 1 >= fMaxLength) {
            if (!text().contains(separator) && key != u',' && !wholeTextSelected(this)) {
                key = QChar();
                return;
            }
        }
        if (!hasSelectedText() && text().contains(separator)) {
            const int position = int(text().indexOf(separator)) + 1;
            if (key == u',')
                key = QChar();
            else if (length - position >= decimais)
                key = QChar();
        }
        return;
    }
    if (key != QChar(Backspace))
        key = QChar();
}

void TKeloMaskEditBase::FiltrarTeclaCpfCnpj(QChar& key) {
    // A letter stands in a CNPJ's first twelve places only; the field shows them in capitals.
    if (isLetter(key) && cnpjLetterAllowedAt(documentCharacters(text().left(selStart(this))).size())) {
        key = key.toUpper();
        return;
    }
    if (key != QChar(Backspace) && !isDigit(key))
        key = QChar();
}

void TKeloMaskEditBase::FiltrarTeclaCep(QChar& key) {
    if (key != QChar(Backspace) && !isDigit(key)) {
        key = QChar();
        return;
    }
    if (isDigit(key)) {
        int length = Length();
        if (wholeTextSelected(this)) {
            setText(QString());
            length = 0;
        }
        if (length == 5 && !hasSelectedText())
            appendText(QStringLiteral("-"));
    }
}

void TKeloMaskEditBase::FiltrarTeclaData(QChar& key) {
    if (key.unicode() < 32)
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    const int length = Length();
    if ((length == 2 || length == 5) && !hasSelectedText() && selStart(this) == length)
        appendText(QStringLiteral("/"));
}

void TKeloMaskEditBase::FiltrarTeclaCompetencia(QChar& key) {
    if (key.unicode() < 32)
        return;
    if (!isDigit(key)) {
        key = QChar();
        return;
    }
    const int length = Length();
    if (length == 2 && !hasSelectedText() && selStart(this) == length)
        appendText(QStringLiteral("/"));
}

void TKeloMaskEditBase::FiltrarTeclaPlaca(QChar& key) {
    if (key.unicode() < 32)
        return;
    if (key == u' ')
        key = QChar();
    int length = Length();
    if (wholeTextSelected(this)) {
        setText(QString());
        length = 0;
    }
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
    const bool timeKey = key == QChar(Backspace) || isDigit(key) || key == QChar(Del);
    if (wholeTextSelected(this) && timeKey) {
        setText(QString());
        length = 0;
    }
    if (length >= 8 || !timeKey) {
        key = QChar();
        return;
    }
    if ((length == 2 || length == 5) && !hasSelectedText() && selStart(this) == length)
        appendText(QStringLiteral(":"));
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
// Typed values

QString TKeloMaskEditBase::AsString() {
    return text();
}

void TKeloMaskEditBase::setAsString(const QString& value) {
    const relogio::FormatSettings& settings = relogio::formatSettings();
    const bool blank = TextoVazio(value);
    if (blank && fConfiguracoes->Requerido()->Requerido())
        GerarErro(MsgRequerido);

    switch (fConfiguracoes->TipoEdit()) {
    case tpCodigo: setText(QString::number(readWholeNumber<qint32>(value).value_or(0))); break;
    case tpCpfCnpj:
        if (blank)
            break;
        if (ValidarCpfCnpj(value))
            setText(FormatarCpfCnpj(value));
        else
            GerarErro(MsgCpfCnpj);
        break;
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
    return ValidarValor(AsString(), relogio::formatSettings()).value_or(0.0);
}

void TKeloMaskEditBase::setAsFloat(double value) {
    setAsString(floatToStr(value, relogio::formatSettings().decimalSeparator));
}

int TKeloMaskEditBase::AsInteger() {
    return readWholeNumber<qint32>(AsString()).value_or(0);
}

void TKeloMaskEditBase::setAsInteger(int value) {
    setAsLargeInt(value);
}

qint64 TKeloMaskEditBase::AsLargeInt() {
    return readWholeNumber<qint64>(AsString()).value_or(0);
}

void TKeloMaskEditBase::setAsLargeInt(qint64 value) {
    if (value == 0 && fConfiguracoes->Requerido()->Requerido()) {
        setText(QStringLiteral("0"));
        return;
    }
    setAsString(QString::number(value));
}

Currency TKeloMaskEditBase::AsCurrency() const {
    return Currency::fromScaled(readCurrency(text(), relogio::formatSettings()).value_or(0));
}

void TKeloMaskEditBase::setAsCurrency(Currency value) {
    setAsString(currencyToStr(value, relogio::formatSettings().decimalSeparator));
}

} // namespace kelo
