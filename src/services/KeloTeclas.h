// The window's key preview for moving between fields with Enter, Down and Up.
#pragma once

#include <Qt>

class QObject;

namespace relogio::services {

/// The window's key preview for moving between fields as with Tab: Enter and Down go to the next control
/// in tab order, Up to the previous one, from a text field (any QLineEdit) or, Enter only, from a closed
/// combo box. `key` is a Qt::Key, by reference: it is set to 0 when the control must not see the key
/// press. The control's own key-down event runs first and may change or clear the key; what it raises
/// reaches the caller, and then nothing moves. The move itself is queued: it takes effect after the
/// current key press has been handled. `sender` is not used.
void handleNavigationKey(QObject* sender, int& key, Qt::KeyboardModifiers shift);

} // namespace relogio::services
