// The label a caption shows, which fits itself to its text and stays off screen until it has a parent.
#pragma once

#include <QLabel>
#include <QString>

namespace kelo {

/// The label a caption shows: a plain label that sizes itself to its text and font, and that stays off
/// the screen while it has no parent (a parentless widget shown would open as a window of its own).
/// However its text is written (this class's setter, the `text` property, a slot call by name, or
/// QLabel's own setter through a QLabel pointer) the label is sized by one path, `fitText`; QLabel's
/// setter is not virtual, so a text written through it is fitted when the caption is next placed or
/// painted.
class CaptionText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    CaptionText();

    /// Records the wish; it takes effect once the label has a parent.
    void setVisible(bool visible) override;
    /// Whether the label shows when it has a parent.
    bool wantsVisible() const { return fWantsVisible; }

    /// Sizes the label to its text, unless it has that size already, and says so through `fitted`. A
    /// right-justified label keeps its right edge, as a right-justified label that sizes itself does.
    void fitText();

Q_SIGNALS:
    /// The label took the size of a new text: a caption places it again beside its control.
    void fitted();

public Q_SLOTS:
    /// A new text, and the label sized to it.
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fWantsVisible = true;
    QString fFittedText;
};

} // namespace kelo
