// The balloon hint: when it shows, where, at what size, and the one balloon of the application.
#include "KeloHint.h"

#include "Error.h"
#include "KeloColor.h"
#include "KeloComponent.h"
#include "KeloText.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kelo {

using relogio::Error;

int defaultFontBorderMargin() {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // Internal leading is the font's height above its pixel size. For example, ascent 13, descent
    // 3 and pixel size 13 give a leading of 3 and a margin of 6. A negative leading counts as 0.
    const int internalLeading = metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize();
    return 2 * std::max(0, internalLeading);
}

QObject* TKeloHint::checkedOwner(QObject* owner) {
    if (!owner || !owner->isWidgetType())
        throw Error(QStringLiteral("AOwner nil ou diferente de TControl"));
    return owner;
}

// The owner is checked inside the initializer, so a null or non-widget owner raises the error
// before it becomes the QObject parent.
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
    // Only switching on touches the owner's ShowHint; switching off leaves the standard tool tip
    // off until the owner turns it back on.
    if (value)
        writePropertyNoCase(ownerWidget(), QStringLiteral("ShowHint"), false);
    fAtivo = value;
}

void TKeloHint::hideAllHints() {
    if (!qApp)
        return;
    // The balloons are gathered into guarded pointers first, because each hideHint deletes a
    // balloon while the loop is still running. A balloon already gone reads as null and is
    // skipped.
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
    // Nothing is done unless a balloon is both present and marked as shown; after this the hint
    // can be shown again.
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
    // Gaining the focus shows a balloon only if MostrarHintAoEntrar is set; the mouse entering
    // always passes this check.
    if (!_bHintComMouse && !fMostrarHintAoEntrar)
        return;
    if (!fAtivo)
        return;

    // Any balloon from any hint is closed first, which keeps at most one balloon on the screen.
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

    // The room is the screen space on the chosen side of the control. On the right side it ignores
    // the spacing and border.
    int room = 0;
    switch (fAlign) {
    case aaLeft: room = origin.x() - spacing - border; break;
    case aaRight: room = screenSize.width() - (origin.x() + width); break;
    case aaBottom: room = screenSize.height() - (origin.y() + height + spacing + border); break;
    case aaTop: room = origin.y() - spacing - border; break;
    }

    // The width limit is held between 50 and 500, then cut to MaxWidth. For example, room 800
    // gives 500, and MaxWidth 300 then gives 300. Room 20 still gives 50.
    int limit = std::clamp(room, 50, 500);
    if (int(fMaxWidth) < limit)
        limit = int(fMaxWidth);

    const QRect needed = fHint->calcHintRect(limit, text);
    const int balloonWidth = needed.width();
    const int balloonHeight = needed.height();

    // The corner is placed in the parent's coordinates from the owner's position, then mapped to
    // the screen below.
    const int left = owner->x();
    const int top = owner->y();
    QPoint corner;
    switch (fAlign) {
    case aaLeft: corner = QPoint(left - balloonWidth - spacing, top); break;
    case aaRight: corner = QPoint(left + width + spacing, top); break;
    case aaBottom: corner = QPoint(left, top + height + spacing); break;
    // A top balloon sits 4 pixels higher than the spacing alone would place it.
    case aaTop: corner = QPoint(left, top - balloonHeight - spacing - 4); break;
    }

    // The hint stands at 0, 0 of the owner's parent: its mapping adds the parent's client origin.
    const QWidget* parent = owner->parentWidget();
    const QPoint screenCorner = parent ? parent->mapToGlobal(corner) : corner;
    fHint->activateHint(QRect(screenCorner, QSize(balloonWidth, balloonHeight)), text);

    // The flag is set only after the balloon is active, and while it is set, repeated calls return
    // early.
    fMostrando = true;
}

} // namespace kelo
