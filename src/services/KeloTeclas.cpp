// The keyboard navigation: Enter, Down and Up turned into queued Tab moves.
#include "KeloTeclas.h"

#include "DBEditKelo.h"
#include "KeloBase.h"
#include "KeloMaskEditBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace relogio::services {

namespace {

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

enum class Step { Forward, Backward, List };

// The steps are a Tab (Shift+Tab backwards) delivered, after the current key press, to whichever
// control has the focus by then, so that the window's own tab navigation does the moving and the
// control sees the Tab as it sees one typed: the data-aware edit checks a required field on it, and a
// control bound to a model writes its value back.
// A message box that the key press opened (a refused value) takes the step, as it takes a key typed
// while it shows: the refused field keeps the focus and is not checked a second time.
void queueStep(Step step) {
    const bool backward = step == Step::Backward;
    QMetaObject::invokeMethod(
        qApp,
        [backward] {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                return;
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(focused))
                return;
            QKeyEvent tab(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                          backward ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(focused, &tab);
        },
        Qt::QueuedConnection);
}

void runKeyDownEvent(QWidget* control, int& key, Qt::KeyboardModifiers shift) {
    if (const kelo::TKeyEvent handler = kelo::keyDownEvent(control))
        handler(control, key, shift);
}

} // namespace

void handleNavigationKey(QObject* /*sender*/, int& key, Qt::KeyboardModifiers shift) {
    // 1. The keys handled.
    if (!isEnter(key) && key != Qt::Key_Down && key != Qt::Key_Up)
        return;

    // 2. The focused control.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;

    // 3. Text fields.
    if (qobject_cast<QLineEdit*>(focused)) {
        runKeyDownEvent(focused, key, shift);
        if (isEnter(key) || key == Qt::Key_Down) {
            // The key-down event may have moved the focus.
            QWidget* now = QApplication::focusWidget();
            if (auto* edit = qobject_cast<kelo::TDBEditKelo*>(now)) {
                if (edit->Tipo() != kelo::TDBEditKelo::tpTelefone)
                    key = 0;
            } else if (!qobject_cast<kelo::TKeloMaskEditBase*>(now)) {
                key = 0;
            }
            queueStep(Step::Forward);
            return;
        }
        if (key == Qt::Key_Up) {
            queueStep(Step::Backward);
            return;
        }
        return;
    }

    // 4. Lists.
    if (auto* list = qobject_cast<QComboBox*>(focused)) {
        if (!isEnter(key))
            return;
        if (list->view() && list->view()->isVisible())
            return;
        runKeyDownEvent(focused, key, shift);
        if (isEnter(key)) {
            queueStep(Step::List);
            key = 0;
        }
        return;
    }

    // 5. Any other control is left alone.
}

} // namespace relogio::services
