// The window of the masked edit's tests: one masked edit and a plain field to move the focus to.
#pragma once

#include "KeloMaskEditBase.h"
#include "QStringPrinter.h"
#include "ShownWindowTest.h"

#include <QLineEdit>

namespace kelo::testing {

/// A shown, active window with one masked edit and a plain field to move the focus to; message boxes
/// are recorded.
class KeloWindowTest : public relogio::testing::ShownWindowTest {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 640, 420);
        // First in the tab order, so that the window's first focus does not enter the edit.
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(20, 300, 150, 24);
        edit = new TKeloMaskEditBase(&window);
        edit->setGeometry(20, 20, 150, 24);
        ASSERT_NO_FATAL_FAILURE(showWindow());
        ASSERT_TRUE(other->hasFocus());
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

    TKeloMaskEditBase* edit = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace kelo::testing
