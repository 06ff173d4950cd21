// A one-line field's text, selection and caret as the text rules read and change them.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

namespace kelo {

/// What the text rules of a one-line field read and change, apart from any widget: the text, the
/// selection and the caret, as a line edit holds them. A filter that rewrites the text records each
/// text it sets, in order, so that the field replays the same writes (and so the same notifications)
/// as the filter made them.
class FieldLine {
public:
    FieldLine() = default;
    /// A line holding `text` with the caret at `cursor` and, when `selectionLength` is above 0, the
    /// characters from `selectionStart` selected.
    explicit FieldLine(QString text, int cursor = -1, int selectionStart = 0, int selectionLength = 0)
        : fText(std::move(text)), fSelectionStart(selectionStart), fSelectionLength(selectionLength) {
        fCursor = cursor < 0 ? int(fText.size()) : std::min(cursor, int(fText.size()));
    }

    const QString& text() const { return fText; }
    int length() const { return int(fText.size()); }
    int cursorPosition() const { return fCursor; }
    bool hasSelectedText() const { return fSelectionLength > 0; }
    QString selectedText() const {
        return hasSelectedText() ? fText.mid(fSelectionStart, fSelectionLength) : QString();
    }
    /// The start of the selection, or the caret when nothing is selected: where a typed character lands.
    int selStart() const { return hasSelectedText() ? fSelectionStart : fCursor; }
    /// True when the selection covers the whole text (an empty text counts as covered).
    bool wholeTextSelected() const { return selectedText().size() == fText.size(); }

    /// Sets the text as a line edit does: the selection goes and the caret stands at the end.
    void setText(const QString& text) {
        fText = text;
        fSelectionLength = 0;
        fCursor = int(fText.size());
        fWrites.append(text);
    }
    /// Moves the caret, kept within the text, and drops the selection.
    void setCursorPosition(int position) {
        fSelectionLength = 0;
        fCursor = std::clamp(position, 0, int(fText.size()));
    }
    /// Adds `suffix` at the end, the caret after it.
    void append(const QString& suffix) {
        setText(fText + suffix);
        setCursorPosition(length());
    }

    /// The texts set since the line was made, in order; empty when the text was left alone.
    const QStringList& writes() const { return fWrites; }

private:
    QString fText;
    int fCursor = 0;
    int fSelectionStart = 0;
    int fSelectionLength = 0;
    QStringList fWrites;
};

} // namespace kelo
