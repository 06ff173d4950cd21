// The caption a labelled control owns (TCaptionLabel): its label, side and spacing.
#pragma once

#include "CaptionText.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kelo {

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

} // namespace kelo
