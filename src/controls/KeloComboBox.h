// The combo box with a caption beside it (TKeloComboBox).
#pragma once

#include "CaptionLabel.h"
#include "CaptionedControl.h"

#include <QComboBox>
#include <QString>

namespace kelo {

/// The combo box with a caption beside it. The caption follows the box's bounds, parent, font,
/// visibility and enabled state.
class TKeloComboBox : public CaptionedControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(kelo::TCaptionLabel* CaptionLabel READ CaptionLabel CONSTANT)

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

public:
    /// The caption (CaptionLabel), its bounds (SetBounds) and its placing come with CaptionedControl.
    explicit TKeloComboBox(QWidget* parent = nullptr);

private:
    void nameChanged(const QString& name);

    QString fOldName;
    bool fVisibleFlag = true;
    bool fEnabledFlag = true;
};

} // namespace kelo
