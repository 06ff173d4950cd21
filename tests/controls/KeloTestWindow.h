#pragma once

#include "KeloMaskEditBase.h"
#include "QStringPrinter.h"
#include "RecordingDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kelo::testing {

/// A shown, active window with one masked edit and a plain field to move the focus to; message boxes
/// are recorded.
class KeloWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 640, 420);
        // First in the tab order, so that the window's first focus does not enter the edit.
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(20, 300, 150, 24);
        edit = new TKeloMaskEditBase(&window);
        edit->setGeometry(20, 20, 150, 24);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(other->hasFocus());
    }

    /// Gives `widget` the focus as the Tab key would.
    static void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->hasFocus());
    }
    /// Moves the focus out of the edit.
    void leave() { focus(other); }

    /// Makes the edit a field of `kind` with `decimais` places and, unless -1, a length of `maxLength`.
    void makeField(TKeloTipoEdit kind, int decimais = 0, int maxLength = -1) {
        edit->Configuracoes()->setTipoEdit(kind);
        if (maxLength >= 0)
            edit->setMaxLength(maxLength);
        edit->Configuracoes()->setDecimais(decimais);
    }

    /// The texts of the recorded message boxes.
    QStringList messages() const {
        QStringList texts;
        for (const auto& message : dialogs.messages)
            texts << message.text;
        return texts;
    }

    relogio::testing::RecordingDialogs dialogs;
    QWidget window;
    TKeloMaskEditBase* edit = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace kelo::testing
