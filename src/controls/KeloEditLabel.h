#pragma once

#include "CaptionedBounds.h"
#include "KeloMaskEditBase.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kelo {

class TCaptionLabel;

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

    /// The caption this label shows, placed again whenever the label changes size.
    void setCaption(TCaptionLabel* caption) { fCaption = caption; }
    /// Sizes the label to its text, unless it has that size already. Standing alone, a right-justified
    /// label keeps its right edge, as a right-justified label that sizes itself does; a caption's label
    /// is placed again beside its control.
    void fitText();

public Q_SLOTS:
    /// A new text, and the label sized to it.
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fWantsVisible = true;
    QString fFittedText;
    QPointer<TCaptionLabel> fCaption;
};

/// The caption of a control: a label that stands beside the control on a chosen side at a fixed spacing,
/// shares its parent, takes its font face, size and style, and whose accelerator focuses the control.
class TCaptionLabel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QLabel* LabelCaption READ LabelCaption CONSTANT)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE setLabelSpacing)
    Q_PROPERTY(TLabelPosition LabelPosition READ LabelPosition WRITE setLabelPosition)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    enum TLabelPosition : std::uint8_t { lpAbove, lpBelow, lpLeft, lpRight };
    Q_ENUM(TLabelPosition)

    /// Raises "AOwner necessita ser TWinControl" unless `owner`, the control to label, is a widget.
    explicit TCaptionLabel(QObject* owner);
    /// Frees the label.
    ~TCaptionLabel() override;

    /// Creates the label unless there is one; it gets a parent when the control has one.
    virtual void setupInternalLabel();

    /// The label itself, for its own properties.
    CaptionText* LabelCaption() const { return fLabelCaption; }
    int LabelSpacing() const { return fLabelSpacing; }
    /// Stores the spacing and places the label again.
    void setLabelSpacing(int value);
    TLabelPosition LabelPosition() const { return fLabelPosition; }
    /// Places the label on that side of the control (ignored while there is no label).
    void setLabelPosition(TLabelPosition value);

    /// The label's text.
    QString Caption() const;
    /// Sets the label's text; the label takes the size of its text and stands again beside the control.
    void setCaption(const QString& value);

    /// The control this caption labels.
    QWidget* control() const { return fEdit; }

    /// Places the label again on its current side (the control moved or changed size).
    void placeLabel();
    /// Gives the label the control's parent and places it there.
    void followParent();
    /// Gives the label the face, size and style of the control's font (not its colour) and places it again.
    void followFont();

private:
    static QObject* checkedOwner(QObject* owner);
    void nameLabel(const QString& name);

    QPointer<QWidget> fEdit;
    QPointer<CaptionText> fLabelCaption;
    int fLabelSpacing = 3;
    TLabelPosition fLabelPosition = lpLeft;
};

using TLabelPosition = TCaptionLabel::TLabelPosition;
inline constexpr TLabelPosition lpAbove = TCaptionLabel::lpAbove;
inline constexpr TLabelPosition lpBelow = TCaptionLabel::lpBelow;
inline constexpr TLabelPosition lpLeft = TCaptionLabel::lpLeft;
inline constexpr TLabelPosition lpRight = TCaptionLabel::lpRight;

/// Sets the caption of a freshly named control to its name: a control whose text still equals its old
/// name was just placed and has no caption of its own yet. A window that sets the caption after naming
/// the control keeps its own caption.
void captionFollowsName(TCaptionLabel* caption, const QString& oldName, const QString& name,
                        const QString& text);

/// The masked edit with a caption beside it. The caption follows the edit's bounds, parent and font;
/// its visibility and enabled state follow through the edit's propagation to its owned controls.
class TKeloEditLabel : public CaptionedBounds<TKeloMaskEditBase, TKeloEditLabel> {
    Q_OBJECT
    Q_PROPERTY(kelo::TCaptionLabel* CaptionLabel READ CaptionLabel CONSTANT)

public:
    explicit TKeloEditLabel(QWidget* parent = nullptr);
    ~TKeloEditLabel() override;

    TCaptionLabel* CaptionLabel() const { return fCaptionLabel; }

    /// Moves and sizes the edit and places its caption beside it at once, shown or not; the edit's
    /// setGeometry, move and resize come here (see CaptionedBounds).
    void SetBounds(int left, int top, int width, int height);

protected:
    void nameChanged(const QString& name) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TCaptionLabel* fCaptionLabel = nullptr;
    QString fOldName;
};

} // namespace kelo
