#pragma once

#include "CaptionedBounds.h"
#include "KeloEditLabel.h"

#include <QComboBox>
#include <QString>

namespace kelo {

/// The combo box with a caption beside it. The caption follows the box's bounds, parent, font,
/// visibility and enabled state.
class TKeloComboBox : public CaptionedBounds<QComboBox, TKeloComboBox> {
    Q_OBJECT
    Q_PROPERTY(kelo::TCaptionLabel* CaptionLabel READ CaptionLabel CONSTANT)

public:
    explicit TKeloComboBox(QWidget* parent = nullptr);
    ~TKeloComboBox() override;

    TCaptionLabel* CaptionLabel() const { return fCaptionLabel; }

    /// Moves and sizes the box and places its caption beside it at once, shown or not; the box's
    /// setGeometry, move and resize come here (see CaptionedBounds).
    void SetBounds(int left, int top, int width, int height);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void nameChanged(const QString& name);

    TCaptionLabel* fCaptionLabel = nullptr;
    QString fOldName;
    bool fVisibleFlag = true;
    bool fEnabledFlag = true;
};

} // namespace kelo
