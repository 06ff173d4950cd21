// The message boxes and questions as real Qt boxes.
#pragma once

#include "Dialogs.h"

namespace relogio::app {

/// The program's real message boxes (QMessageBox) and bring-to-front.
class WidgetDialogs : public Dialogs {
public:
    void showMessage(const QString& caption, const QString& text, MessageIcon icon) override;
    bool ask(const QString& caption, const QString& text) override;
    void bringToFront() override;
};

} // namespace relogio::app
