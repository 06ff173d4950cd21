// The key-down event any control may carry, and the key preview a window may install.
#pragma once

#include "Color.h"
#include "EditKeloRequerido.h"
#include "EditKeloSetFocus.h"
#include "KeloKeyEvent.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kelo {

// ---------------------------------------------------------------------------------------------------
// The key-down event of a control.

/// Attaches `handler` as the key-down event of `control` (an empty one detaches it). It then runs on
/// every key press the control receives, before the control's own handling; a data-aware edit runs it
/// in its own key-down step instead. The keyboard navigation finds it through keyDownEvent().
void setKeyDownEvent(QWidget* control, TKeyEvent handler);
/// The key-down event attached to `control`; empty when none is.
TKeyEvent keyDownEvent(const QWidget* control);

/// Gives `window` a key preview: every key press meant for a control of the window (or for the window
/// itself when no control has the focus) first goes to `handler`, with the window as sender. A key the
/// handler sets to 0 goes no further; a key it changes reaches the control as the new key. A failure
/// the handler raises goes to the general error report and consumes the key. Lives as long as the window.
void installKeyPreview(QWidget* window, TKeyEvent handler);

} // namespace kelo
