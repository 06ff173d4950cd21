// The message boxes and questions as real Qt boxes.
#include "WidgetDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace relogio::app {

namespace {
// The program's main window: its shown top-level window that is neither a dialog nor a tool, popup or
// tooltip. The program has one such window; nullptr when it is not shown.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Window && !qobject_cast<QDialog*>(widget))
            return widget;
    }
    return nullptr;
}

// The window a message box belongs to: the active one, else the main window, which is then in front.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return mainWindow();
}
} // namespace

void WidgetDialogs::showMessage(const QString& caption, const QString& text, MessageIcon icon) {
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::Information: qtIcon = QMessageBox::Information; break;
    case MessageIcon::Warning: qtIcon = QMessageBox::Warning; break;
    case MessageIcon::Error: qtIcon = QMessageBox::Critical; break;
    case MessageIcon::Question: qtIcon = QMessageBox::Question; break;
    case MessageIcon::None: break;
    }
    QMessageBox box(qtIcon, caption, text, QMessageBox::Ok, ownerWindow());
    box.exec();
}

bool WidgetDialogs::ask(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    // The program's words, whatever translation Qt has or lacks.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void WidgetDialogs::bringToFront() {
    // No active window means the program is not the active application: its main window must be brought
    // up explicitly, or the message that follows opens behind the other programs' windows.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = mainWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace relogio::app
