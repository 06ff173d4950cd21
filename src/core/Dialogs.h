// The dialog seam every message box and question goes through, so tests can record them.
#pragma once

#include <QString>

namespace relogio {

enum class MessageIcon { None, Information, Warning, Error, Question };

/// The seam through which every message box and bring-to-front of the program goes, so that tests
/// record them instead of waiting for a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// Shows a message box with one OK button and returns when it is closed.
    virtual void showMessage(const QString& caption, const QString& text, MessageIcon icon) = 0;
    /// Asks a question with Yes and No, No the default; true for Yes. Where no person can answer (the
    /// fallback), the answer is No: nothing is undone unasked.
    virtual bool ask(const QString& caption, const QString& text) {
        showMessage(caption, text, MessageIcon::Question);
        return false;
    }
    /// Brings the application and its active window to the front; raises Error when that fails.
    virtual void bringToFront() = 0;
};

/// The dialogs in use (a fallback that writes to the error stream until one is installed).
Dialogs& dialogs();
/// Installs the dialogs to use; nullptr puts the fallback back. The caller keeps ownership.
void setDialogs(Dialogs* dialogs);

/// The caption of the program's simple message boxes: the application's title.
QString applicationTitle();

} // namespace relogio
