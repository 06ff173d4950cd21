// What the masked and the data-aware edit do alike between their line edit and the text rules.
#include "LineEditAdapter_p.h"

#include "KeloCharacters.h"
#include "KeloColor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace kelo::lineedit {

using characters::Backspace;
using characters::Del;

// Delete yields a null character, Backspace yields 8 (127 with Ctrl), Return and Enter yield 13,
// and Escape yields 27.
QChar typedChar(const QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Delete: return {};
    case Qt::Key_Backspace: return QChar(control ? Del : Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    if (control) {
        // Ctrl+letter maps to its control code: Ctrl+C gives Key_C - Key_A + 1 = 3.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return {};
    }
    if (modifiers & Qt::AltModifier)
        return {};
    const QString text = event->text();
    // Text that begins with a control character or DEL gives a null character, so only printable
    // input reaches the filters.
    if (text.isEmpty() || text[0].unicode() < 32 || text[0].unicode() == Del)
        return {};
    return text[0];
}

bool isAltCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text[0].isPrint() && (event->modifiers() & Qt::AltModifier);
}

FieldLine lineOf(const QLineEdit& edit) {
    // The selection length comes from selectedText's size. With nothing selected the length is 0,
    // so FieldLine sees no selection whatever selectionStart reports.
    return FieldLine(edit.text(), edit.cursorPosition(), edit.selectionStart(),
                     int(edit.selectedText().size()));
}

void paintColours(QLineEdit& edit, relogio::TColor color, relogio::TColor fontColor) {
    QPalette colors = edit.palette();
    colors.setColor(QPalette::Base, toQColor(color));
    colors.setColor(QPalette::Text, toQColor(fontColor));
    edit.setPalette(colors);
}

void insertLimited(QLineEdit& edit, QString text, int maxLength) {
    if (edit.isReadOnly())
        return;
    if (maxLength > 0) {
        // Room is the limit minus the characters that stay after the selection is replaced: limit
        // 10, text of 8, 3 selected gives 5. A negative room cuts the text to nothing.
        const qsizetype room = maxLength - (edit.text().size() - edit.selectedText().size());
        text.truncate(std::max<qsizetype>(room, 0));
    }
    // Empty text still goes in when there is a selection, so the selection is deleted.
    if (text.isEmpty() && !edit.hasSelectedText())
        return;
    edit.insert(text);
}

void routeMenuPaste(QMenu& menu, QLineEdit& edit, const std::function<void()>& paste) {
    for (QAction* action : menu.actions()) {
        // Both connection styles are tried; only an action that was wired to QLineEdit::paste gets
        // reconnected to `paste`.
        const bool byPointer = QObject::disconnect(action, &QAction::triggered, &edit, &QLineEdit::paste);
        const bool byName = QObject::disconnect(action, SIGNAL(triggered()), &edit, SLOT(paste()));
        if (byPointer || byName)
            QObject::connect(action, &QAction::triggered, &edit, paste);
    }
}

bool refuseSelectionPaste(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton)
        return false;
    // The middle-button event is accepted and true is returned, so the caller drops it.
    event->accept();
    return true;
}

} // namespace kelo::lineedit
