// The adapter between a line edit and the text rules that the masked and the data-aware edit share.
// Private to the control library: not installed.
#pragma once

#include "Color.h"
#include "FieldLine.h"

#include <QChar>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;

namespace kelo::lineedit {

/// The character a key makes, as the edits' key filters see it: Ctrl+letter makes its control
/// character, so that Ctrl+C, Ctrl+V and Ctrl+X meet the filters like any other key; a null character
/// for keys that make none (Delete, arrows, Alt combinations).
QChar typedChar(const QKeyEvent* event);
/// Whether the key is an Alt combination over a printable character: it types nothing in a field and
/// is left to the window, whose accelerators it may be.
bool isAltCharacter(const QKeyEvent* event);

/// The edit's text, selection and caret, for the text rules.
FieldLine lineOf(const QLineEdit& edit);
/// Gives the edit the texts a text rule set on `line`, in the same order, through the edit's own
/// setText (the masked edit's applies its character case), and then the caret the rule left.
template <typename Edit> void replayWrites(Edit& edit, const FieldLine& line) {
    if (line.writes().isEmpty())
        return;
    for (const QString& text : line.writes())
        edit.setText(text);
    edit.setCursorPosition(line.cursorPosition());
}
/// Runs a text rule `filter(key, line)` over the edit's line and gives the edit what it wrote.
template <typename Edit, typename Filter> void filterOnLine(Edit& edit, QChar& key, Filter&& filter) {
    FieldLine line = lineOf(edit);
    filter(key, line);
    replayWrites(edit, line);
}

/// Paints the edit's background and text in the two colours.
void paintColours(QLineEdit& edit, relogio::TColor color, relogio::TColor fontColor);
/// Inserts the text over the selection, cut to the room that `maxLength` (0: no limit) leaves; nothing
/// in a read-only edit.
void insertLimited(QLineEdit& edit, QString text, int maxLength);
/// Sends the paste entry of the edit's standard context menu (the one wired to QLineEdit::paste, by name
/// up to Qt 6.4, by pointer later; its object name and text vary with Qt's version and language) to
/// the edit's own paste.
void routeMenuPaste(QMenu& menu, QLineEdit& edit, const std::function<void()>& paste);
/// Takes the release of the middle button, whose X11 selection paste would pass by the key filters and
/// the paste rules; answers whether it did.
bool refuseSelectionPaste(QMouseEvent* event);

} // namespace kelo::lineedit
