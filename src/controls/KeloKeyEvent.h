// The key-down handler type shared by the controls, the key preview and the navigation.
#pragma once

#include <QObject>

#include <functional>

namespace kelo {

/// A key-down handler: the control, the key (a Qt::Key, by reference: the handler may change it, or set
/// it to 0 to consume the key press) and the modifiers held.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

} // namespace kelo
