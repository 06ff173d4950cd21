// The action button: its guarded click, its painting in the glow look, its caption's lines and shortcut.
#include "ButtonKelo.h"

#include "Error.h"
#include "KeloColor.h"
#include "KeloComponent.h"
#include "KeloOwnedProperties.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <typeinfo>

namespace kelo {

using relogio::TColor;

namespace {

std::function<void(QWidget*)>& activeFormChangeHandler() {
    static std::function<void(QWidget*)> handler;
    return handler;
}

/// Which keys are down at this moment, as the application's key events tell it: Qt answers this only
/// for the modifiers.
class KeysDown : public QObject {
public:
    static KeysDown& instance() {
        static auto* keys = new KeysDown(qApp);
        return *keys;
    }
    bool isDown(int key) const { return fDown.contains(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // A key bound to a shortcut is seen here only as the shortcut's override request.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: fDown.insert(static_cast<QKeyEvent*>(event)->key()); break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                fDown.remove(key->key());
            break;
        }
        case QEvent::ApplicationDeactivate: fDown.clear(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit KeysDown(QObject* application) : QObject(application) { application->installEventFilter(this); }

    QSet<int> fDown;
};

} // namespace

void setActiveFormChangeHandler(std::function<void(QWidget* activeForm)> handler) {
    activeFormChangeHandler() = std::move(handler);
}

// ---------------------------------------------------------------------------------------------------
// TButtonKelo

TButtonKelo::TButtonKelo(QWidget* parent) : QAbstractButton(parent) {
    fAppearance = new TGlowButtonAppearance(this);
    KeysDown::instance();
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &TButtonKelo::clickFromEvent);

    fHabilitaBotao = true;
    setCursor(Qt::PointingHandCursor);
    setRounded(false);
    setTabStop(true);
    fAppearance->BorderColorHot = 0x00C0C0C0;
    fAppearance->ColorDisabled = 0x00C0C0C0;
    fAppearance->ColorDisabledTo = 0x00C0C0C0;
    fAppearance->ColorMirrorDisabledTo = fAppearance->ColorMirrorDisabled;
    fFocusType = ftHot;
    acceptOwnedPropertyPaths(this);
}

void TButtonKelo::setRounded(bool value) {
    fRounded = value;
    update();
}

bool TButtonKelo::TabStop() const {
    return (focusPolicy() & Qt::TabFocus) != 0;
}

void TButtonKelo::setTabStop(bool value) {
    // Outside the tab order the button still takes the focus when clicked.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TButtonKelo::setCancel(bool value) {
    fCancel = value;
    if (value && !fCancelShortcut) {
        fCancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        fCancelShortcut->setObjectName(QStringLiteral("CancelShortcut"));
        fCancelShortcut->setContext(Qt::WindowShortcut);
        connect(fCancelShortcut, &QShortcut::activated, this, &TButtonKelo::clickFromEvent);
    }
    if (fCancelShortcut)
        fCancelShortcut->setEnabled(value);
}

void TButtonKelo::setFocusType(TFocusType value) {
    fFocusType = value;
    update();
}

// ---------------------------------------------------------------------------------------------------
// The guarded click

bool TButtonKelo::clickAllowed() const {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers() &
                                            (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const Qt::MouseButtons buttons =
        QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);

    if (modifiers == Qt::AltModifier && buttons == Qt::NoButton)
        return true;
    if (modifiers == Qt::NoModifier && buttons == Qt::LeftButton)
        return true;
    // Only this very class: a descendant has a click of its own.
    const QWidget* active = QApplication::focusWidget();
    if (active && typeid(*active) == typeid(TButtonKelo))
        return true;
    if (fCancel && KeysDown::instance().isDown(Qt::Key_Escape))
        return true;
    return !TabStop();
}

void TButtonKelo::Click() {
    if (!clickAllowed())
        return;
    QPointer<TButtonKelo> self(this);
    const bool hadFocus = hasFocus();
    try {
        // Qt hands the focus of a disabled widget to the next field, whose entry and exit checks would
        // run for no reason of the user's: the focus is let go instead and given back afterwards.
        if (hadFocus)
            clearFocus();
        setEnabled(false);
        QCoreApplication::processEvents();
        if (self)
            runClickAction();
    } catch (...) {
        if (self)
            restoreAfterClick(hadFocus);
        throw;
    }
    if (self)
        restoreAfterClick(hadFocus);
}

void TButtonKelo::restoreAfterClick(bool hadFocus) {
    try {
        setEnabled(fHabilitaBotao);
        if (hadFocus && fHabilitaBotao && !QApplication::focusWidget() && window()->isActiveWindow())
            setFocus(Qt::OtherFocusReason);
        QWidget* activeForm = QApplication::activeWindow();
        if (activeFormChangeHandler() && activeForm)
            activeFormChangeHandler()(activeForm);
    } catch (...) {
        // The click's outcome is what the caller hears of, not a failure of this tidying up.
    }
}

void TButtonKelo::runClickAction() {
    if (fOnClick)
        fOnClick();
}

void TButtonKelo::clickFromEvent() {
    try {
        Click();
    } catch (const relogio::Error& error) {
        reportEventError(error);
    }
}

// ---------------------------------------------------------------------------------------------------
// Input

bool TButtonKelo::event(QEvent* event) {
    // The accelerator clicks at once, while Alt is still down; Qt's own would click 100 ms later.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous()) {
            clickFromEvent();
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void TButtonKelo::keyPressEvent(QKeyEvent* event) {
    // Either Enter key: the keypad's comes with the keypad modifier, and Windows sends both as one key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        clickFromEvent();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TButtonKelo::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void TButtonKelo::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

// ---------------------------------------------------------------------------------------------------
// Painting

QSize TButtonKelo::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize needed = metrics.size(Qt::TextShowMnemonic, text());
    return QSize(std::max(75, needed.width() + 16), std::max(25, needed.height() + 10));
}

void TButtonKelo::paintEvent(QPaintEvent*) {
    TGlowButtonAppearance::Shades shades = fAppearance->normal();
    if (!isEnabled())
        shades = fAppearance->disabled();
    else if (isDown())
        shades = fAppearance->down();
    else if (isChecked())
        shades = fAppearance->checked();
    else if (underMouse() || (hasFocus() && fFocusType == ftHot))
        shades = fAppearance->hot();

    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    if (fRounded)
        outline.addRoundedRect(area, 3, 3);
    else
        outline.addRect(area);
    painter.setRenderHint(QPainter::Antialiasing, fRounded);
    painter.setClipPath(outline);

    const qreal middle = area.top() + area.height() / 2;
    const QRectF upper(area.left(), area.top(), area.width(), middle - area.top());
    const QRectF lower(area.left(), middle, area.width(), area.bottom() - middle);
    QLinearGradient upperShade(upper.topLeft(), upper.bottomLeft());
    upperShade.setColorAt(0, toQColor(shades.color));
    upperShade.setColorAt(1, toQColor(shades.colorTo));
    painter.fillRect(upper, upperShade);
    QLinearGradient lowerShade(lower.topLeft(), lower.bottomLeft());
    lowerShade.setColorAt(0, toQColor(shades.mirror));
    lowerShade.setColorAt(1, toQColor(shades.mirrorTo));
    painter.fillRect(lower, lowerShade);

    painter.setClipping(false);
    painter.setPen(toQColor(shades.border));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // The style's grey for disabled text is nearly the silver of the disabled face; a darker one reads.
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x6D, 0x6D, 0x6D));
    painter.setFont(font());
    QRect textArea = rect().adjusted(4, 2, -4, -2);
    if (isDown())
        textArea.translate(1, 1);
    // A caption longer than the button breaks between words, as the window's two-line caption needs.
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, text());

    if (hasFocus()) {
        QPen mark(palette().color(QPalette::ButtonText));
        mark.setStyle(Qt::DotLine);
        painter.setPen(mark);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace kelo
