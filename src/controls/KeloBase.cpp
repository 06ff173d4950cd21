// The key-down event of a plain control and the window's key preview, as event filters.
#include "KeloBase.h"

#include "Error.h"
#include "KeloComponent.h"
#include "KeloKeyDownOwner.h"
#include "KeloValidatedControl.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace kelo {

// ---------------------------------------------------------------------------------------------------
// Key-down event

namespace {

/// Holds the key-down event of a plain control and runs it, as a filter of the control's own events,
/// before the control handles the key.
class KeyDownEventFilter : public QObject {
public:
    KeyDownEventFilter(QWidget* control, TKeyEvent handler) : QObject(control), fHandler(std::move(handler)) {
        setObjectName(QStringLiteral("KeyDownEvent"));
        control->installEventFilter(this);
    }

    TKeyEvent fHandler;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent() || !fHandler)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        const int original = key;
        // A masked edit validates on Enter and Down before its key-down event runs, and a refusal ends
        // the key there: neither the event nor the edit's own handling sees it.
        auto* validated = dynamic_cast<KeloValidatedControl*>(watched);
        if (validated && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            try {
                validated->validateBeforeKeyDown();
            } catch (const relogio::Error& error) {
                keyEvent->accept();
                reportEventError(error);
                return true;
            }
        }
        // Copied: the handler may detach itself while it runs.
        const TKeyEvent run = fHandler;
        run(watched, key, keyEvent->modifiers());
        if (key == original)
            return false;
        if (key != 0) {
            // The control handles the key the handler made of it; its own event handling is public
            // through QObject, and calling it directly keeps this filter from seeing the key twice.
            QKeyEvent replaced(QEvent::KeyPress, key, keyEvent->modifiers());
            static_cast<QObject*>(watched)->event(&replaced);
        }
        keyEvent->accept();
        return true;
    }
};

KeyDownEventFilter* keyDownEventFilter(const QWidget* control) {
    return control ? control->findChild<KeyDownEventFilter*>(QStringLiteral("KeyDownEvent"),
                                                             Qt::FindDirectChildrenOnly)
                   : nullptr;
}

} // namespace

void setKeyDownEvent(QWidget* control, TKeyEvent handler) {
    if (!control)
        return;
    if (auto* owner = dynamic_cast<KeloKeyDownOwner*>(control)) {
        owner->setOwnKeyDown(std::move(handler));
        return;
    }
    if (KeyDownEventFilter* filter = keyDownEventFilter(control)) {
        filter->fHandler = std::move(handler);
        return;
    }
    if (handler)
        new KeyDownEventFilter(control, std::move(handler));
}

TKeyEvent keyDownEvent(const QWidget* control) {
    if (const auto* owner = dynamic_cast<const KeloKeyDownOwner*>(control))
        return owner->ownKeyDown();
    if (const KeyDownEventFilter* filter = keyDownEventFilter(control))
        return filter->fHandler;
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Key preview

namespace {

/// Sees the key presses of the whole application and hands those meant for its window to the handler.
class KeyPreviewFilter : public QObject {
public:
    KeyPreviewFilter(QWidget* window, TKeyEvent handler)
        : QObject(window), fWindow(window), fHandler(std::move(handler)) {
        setObjectName(QStringLiteral("KeyPreview"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (fDelivering || event->type() != QEvent::KeyPress || !watched->isWidgetType() || !fWindow)
            return false;
        auto* receiver = static_cast<QWidget*>(watched);
        if (receiver->window() != fWindow)
            return false;
        // Once per key press: a key the control leaves is offered to its parents, each seen here again.
        const QWidget* focused = QApplication::focusWidget();
        if (focused ? receiver != focused : receiver != fWindow)
            return false;

        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        const int original = key;
        try {
            fHandler(fWindow, key, keyEvent->modifiers());
        } catch (const relogio::Error& error) {
            keyEvent->accept();
            reportEventError(error);
            return true;
        }
        if (key == original)
            return false;
        if (key != 0) {
            QKeyEvent replaced(QEvent::KeyPress, key, keyEvent->modifiers());
            fDelivering = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{fDelivering};
            QCoreApplication::sendEvent(receiver, &replaced);
        }
        keyEvent->accept();
        return true;
    }

private:
    QPointer<QWidget> fWindow;
    TKeyEvent fHandler;
    bool fDelivering = false;
};

} // namespace

void installKeyPreview(QWidget* window, TKeyEvent handler) {
    if (window && handler)
        new KeyPreviewFilter(window, std::move(handler));
}

} // namespace kelo
