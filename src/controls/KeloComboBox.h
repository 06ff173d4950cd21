#pragma once

#include "KeloEditLabel.h"

#include <QComboBox>
#include <QString>

namespace kelo {

/// The combo box with a caption beside it. The caption follows the box's bounds, parent, font,
/// visibility and enabled state.
class TKeloComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(kelo::TCaptionLabel* CaptionLabel READ CaptionLabel CONSTANT)

public:
    explicit TKeloComboBox(QWidget* parent = nullptr);
    ~TKeloComboBox() override;

    TCaptionLabel* CaptionLabel() const { return fCaptionLabel; }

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
