// The labelled masked edit: its caption following the edit's name, bounds and events.
#include "KeloEditLabel.h"

#include <QEvent>

namespace kelo {

// The caption label and its placing come from CaptionedControl; no setup is needed here.
TKeloEditLabel::TKeloEditLabel(QWidget* parent) : CaptionedControl(parent) {}

void TKeloEditLabel::nameChanged(const QString& name) {
    TKeloMaskEditBase::nameChanged(name);
    // The old name is passed before fOldName is overwritten, so the caption is compared with the
    // name it followed until now.
    captionFollowsName(fCaptionLabel, fOldName, name, text());
    fOldName = name;
}

bool TKeloEditLabel::event(QEvent* event) {
    // The base edit handles the parent change first, and only then is the caption moved to the new
    // parent.
    const bool result = TKeloMaskEditBase::event(event);
    if (event->type() == QEvent::ParentChange && fCaptionLabel)
        fCaptionLabel->followParent();
    return result;
}

void TKeloEditLabel::changeEvent(QEvent* event) {
    TKeloMaskEditBase::changeEvent(event);
    if (event->type() == QEvent::FontChange && fCaptionLabel)
        fCaptionLabel->followFont();
}

} // namespace kelo
