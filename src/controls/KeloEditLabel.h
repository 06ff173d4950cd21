#pragma once

#include "CaptionLabel.h"
#include "CaptionText.h"
#include "CaptionedBounds.h"
#include "KeloMaskEditBase.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kelo {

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
