// The masked edit with a caption beside it (TKeloEditLabel).
#pragma once

#include "CaptionLabel.h"
#include "CaptionText.h"
#include "CaptionedControl.h"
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
class TKeloEditLabel : public CaptionedControl<TKeloMaskEditBase> {
    Q_OBJECT
    Q_PROPERTY(kelo::TCaptionLabel* CaptionLabel READ CaptionLabel CONSTANT)

public:
    /// The caption (CaptionLabel), its bounds (SetBounds) and its placing come with CaptionedControl.
    explicit TKeloEditLabel(QWidget* parent = nullptr);

protected:
    void nameChanged(const QString& name) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString fOldName;
};

} // namespace kelo
