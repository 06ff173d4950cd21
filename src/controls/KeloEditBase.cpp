#include "KeloEditBase.h"

#include "KeloColor.h"
#include "KeloMaskEditBase.h"
#include "KeloText.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kelo {

using relogio::Error;
using relogio::TColor;

// ---------------------------------------------------------------------------------------------------
// Border margin

int defaultFontBorderMargin() {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int internalLeading = metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize();
    return 2 * std::max(0, internalLeading);
}

// ---------------------------------------------------------------------------------------------------
// TKeloEditRequerido

TKeloEditRequerido::TKeloEditRequerido(QObject* owner)
    : QObject(owner), fEdit(qobject_cast<TKeloMaskEditBase*>(owner ? owner->parent() : nullptr)) {
    setObjectName(QStringLiteral("EditRequerido"));
    setBackupColor();
}

void TKeloEditRequerido::setRequerido(bool value) {
    fRequerido = value;
    if (!fEdit)
        return;
    if (value) {
        fEdit->setColor(fColor);
        fEdit->setFontColor(fColorFont);
    } else {
        // Writing the background makes the edit record its colours again, the required text colour
        // among them; the colours to restore are taken before that.
        const TColor color = fColorBackup;
        const TColor colorFont = fColorFontBackup;
        fEdit->setColor(color);
        fEdit->setFontColor(colorFont);
    }
}

void TKeloEditRequerido::setColorFont(TColor value) {
    fColorFont = value;
    setRequerido(fRequerido);
}

void TKeloEditRequerido::setColor(TColor value) {
    fColor = value;
    setRequerido(fRequerido);
}

void TKeloEditRequerido::setBackupColor() {
    if (fRequerido || !fEdit)
        return;
    fColorBackup = fEdit->Color();
    fColorFontBackup = fEdit->FontColor();
}

// ---------------------------------------------------------------------------------------------------
// TKeloEditColorOnFocus

TKeloEditColorOnFocus::TKeloEditColorOnFocus(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("EditColorOnFocus"));
}

// ---------------------------------------------------------------------------------------------------
// TKeloConfiguracoes

TKeloConfiguracoes::TKeloConfiguracoes(QObject* owner)
    : QObject(owner), fEdit(qobject_cast<TKeloMaskEditBase*>(owner)) {
    if (!fEdit)
        throw Error(QStringLiteral("AOwner necessita ser TKeloMaskEditBase"));
    connect(this, &QObject::objectNameChanged, this, &TKeloConfiguracoes::nameParts);
    setObjectName(QStringLiteral("Configuracoes"));
    fAutoWidth = true;
    fTipoEdit = tpString;
    fRequerido = new TKeloEditRequerido(this);
    addOwnedComponent(this, fRequerido);
    fColorOnFocus = new TKeloEditColorOnFocus(this);
    addOwnedComponent(this, fColorOnFocus);
}

void TKeloConfiguracoes::nameParts(const QString& name) {
    if (fRequerido)
        fRequerido->setObjectName(QStringLiteral("req") + name);
    if (fColorOnFocus)
        fColorOnFocus->setObjectName(QStringLiteral("cof") + name);
}

void TKeloConfiguracoes::setDecimais(int value) {
    if (fTipoEdit != tpValor && value > 0) {
        fDecimais = 0;
        throw Error(QStringLiteral("Impossível definir decimais para um edit que não seja do tipo tpValor"));
    }
    fDecimais = value;
}

void TKeloConfiguracoes::setEditAlign(TKeloEditAlign value) {
    if (value > eaCenter || value == fEditAlign)
        return;
    fEditAlign = value;
    fEdit->KeloReCreateWnd();
}

void TKeloConfiguracoes::setTipoEdit(TKeloTipoEdit value) {
    // An ordinal written by name may lie outside the kinds; it would index past the defaults.
    if (value >= KeloTipoEditCount || value == fTipoEdit)
        return;
    fTipoEdit = value;
    setEditAlign(value == tpCodigo || value == tpValor ? eaRight : eaLeft);
    fEdit->setMaxLength(fieldKindDefaults(value).maxLength);
    if (value != tpValor)
        setDecimais(0);
    DefinirPropriedade(fEdit, QStringLiteral("MensagemVazio"), QString());
}

void TKeloConfiguracoes::setAutoWidth(bool value) {
    fAutoWidth = value;
    if (value)
        fEdit->setMaxLength(fEdit->MaxLength());
}

void TKeloConfiguracoes::ajustaCorOnFocus() {
    fColorOnFocus->setCorOriginal(fEdit->Color());
    fColorOnFocus->setCorOriginalFont(fEdit->FontColor());
}

void TKeloConfiguracoes::DefinirPropriedade(QObject* component, const QString& name, const QVariant& value) {
    for (QObject* owned : ownedComponents(component)) {
        if (writePropertyNoCase(owned, name, value))
            continue;
        DefinirPropriedade(owned, name, value);
    }
}

// ---------------------------------------------------------------------------------------------------
// TKeloCustomHint

TKeloCustomHint::TKeloCustomHint(TKeloHint* owner) : QFrame(nullptr, Qt::ToolTip), fDono(owner) {
    setObjectName(QStringLiteral("KeloCustomHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
}

QRect TKeloCustomHint::calcHintRect(int maxWidth, const QString& text) const {
    const QRect needed =
        QFontMetrics(font()).boundingRect(QRect(0, 0, maxWidth, 0), Qt::AlignLeft | Qt::TextWordWrap, text);
    // Room for the frame and for the 2 pixels the text is drawn in from the left and top.
    return QRect(0, 0, needed.width() + 6, needed.height() + 4);
}

void TKeloCustomHint::activateHint(const QRect& screenRect, const QString& text) {
    fText = text;
    setGeometry(screenRect);
    show();
    raise();
    update();
}

void TKeloCustomHint::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect().adjusted(2, 2, 0, 0);
    // No mnemonic flag: an ampersand is drawn as itself.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, fText);
}

// ---------------------------------------------------------------------------------------------------
// TKeloHint

QObject* TKeloHint::checkedOwner(QObject* owner) {
    if (!owner || !owner->isWidgetType())
        throw Error(QStringLiteral("AOwner nil ou diferente de TControl"));
    return owner;
}

TKeloHint::TKeloHint(QObject* owner) : QObject(checkedOwner(owner)) {
    fAlign = aaRight;
    fColor = relogio::clWhite;
    fMostrando = false;
    fMaxWidth = 500;
    fMostrarHintAoEntrar = false;
    setObjectName(QStringLiteral("Hint"));
    fEspacamento = 5;
    fAtivo = false;
    fBorder = defaultFontBorderMargin();
}

TKeloHint::~TKeloHint() {
    hideAllHints();
}

QWidget* TKeloHint::ownerWidget() const {
    return qobject_cast<QWidget*>(parent());
}

void TKeloHint::setMaxWidth(uint value) {
    constexpr uint Min = 50;
    constexpr uint Max = 500;
    if (value < Min || value > Max)
        throw Error(QStringLiteral("Width deve ficar entre %1 e %2").arg(Min).arg(Max));
    fMaxWidth = value;
}

void TKeloHint::setAtivo(bool value) {
    if (value == fAtivo)
        return;
    if (value)
        writePropertyNoCase(ownerWidget(), QStringLiteral("ShowHint"), false);
    fAtivo = value;
}

void TKeloHint::hideAllHints() {
    if (!qApp)
        return;
    QList<QPointer<TKeloCustomHint>> balloons;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* balloon = qobject_cast<TKeloCustomHint*>(widget))
            balloons.append(balloon);
    }
    for (const QPointer<TKeloCustomHint>& balloon : balloons) {
        if (balloon && balloon->Dono())
            balloon->Dono()->hideHint();
    }
}

void TKeloHint::hideHint() {
    if (!fHint || !fMostrando)
        return;
    fMostrando = false;
    delete fHint.data();
    fHint = nullptr;
}

void TKeloHint::showHint(bool _bHintComMouse) {
    QWidget* owner = ownerWidget();
    if (!owner)
        return;
    if (fHint && fMostrando)
        return;
    const QString text = owner->toolTip();
    if (TextoVazio(text))
        return;
    if (!_bHintComMouse && !fMostrarHintAoEntrar)
        return;
    if (!fAtivo)
        return;

    hideAllHints();

    fHint = new TKeloCustomHint(this);
    fHint->setDono(this);

    QPalette palette = fHint->palette();
    palette.setColor(QPalette::Window, toQColor(fColor));
    fHint->setPalette(palette);
    fHint->setFont(fFont);

    const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
    const int spacing = fEspacamento;
    const int border = fBorder;
    const int width = owner->width();
    const int height = owner->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();

    int room = 0;
    switch (fAlign) {
    case aaLeft: room = origin.x() - spacing - border; break;
    case aaRight: room = screenSize.width() - (origin.x() + width); break;
    case aaBottom: room = screenSize.height() - (origin.y() + height + spacing + border); break;
    case aaTop: room = origin.y() - spacing - border; break;
    }

    int limit = std::clamp(room, 50, 500);
    if (int(fMaxWidth) < limit)
        limit = int(fMaxWidth);

    const QRect needed = fHint->calcHintRect(limit, text);
    const int balloonWidth = needed.width();
    const int balloonHeight = needed.height();

    const int left = owner->x();
    const int top = owner->y();
    QPoint corner;
    switch (fAlign) {
    case aaLeft: corner = QPoint(left - balloonWidth - spacing, top); break;
    case aaRight: corner = QPoint(left + width + spacing, top); break;
    case aaBottom: corner = QPoint(left, top + height + spacing); break;
    case aaTop: corner = QPoint(left, top - balloonHeight - spacing - 4); break;
    }

    // The hint stands at 0, 0 of the owner's parent: its mapping adds the parent's client origin.
    const QWidget* parent = owner->parentWidget();
    const QPoint screenCorner = parent ? parent->mapToGlobal(corner) : corner;
    fHint->activateHint(QRect(screenCorner, QSize(balloonWidth, balloonHeight)), text);

    fMostrando = true;
}

} // namespace kelo
