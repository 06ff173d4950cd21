// The widget tests' fixture: a shown, active window; message boxes recorded.
#pragma once

#include "RecordingDialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace relogio::testing {

/// The fixture of the widget tests: a window that a test fills with its controls and then shows, active,
/// as a person meets it. Message boxes (the general error report among them) are recorded, never shown.
class ShownWindowTest : public ::testing::Test {
public:
    /// Gives `widget` the focus as the Tab key would.
    static void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->hasFocus());
    }

    /// The texts of the recorded message boxes, in order.
    QStringList messages() const {
        QStringList texts;
        for (const auto& message : dialogs.messages)
            texts << message.text;
        return texts;
    }

    RecordingDialogs dialogs;
    QWidget window;

protected:
    /// Shows the window and waits until it is the active one. Call it through ASSERT_NO_FATAL_FAILURE,
    /// once the controls are in place.
    void showWindow() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace relogio::testing
