#include "KeloEditLabel.h"

#include "KeloComponent.h"

#include <QEvent>

namespace kelo {

TKeloEditLabel::TKeloEditLabel(QWidget* parent) : CaptionedBounds(parent) {
    fCaptionLabel = new TCaptionLabel(this);
    addOwnedComponent(this, fCaptionLabel);
    fCaptionLabel->followParent();
}

TKeloEditLabel::~TKeloEditLabel() {
    TCaptionLabel* caption = fCaptionLabel;
    fCaptionLabel = nullptr;
    delete caption;
}

void TKeloEditLabel::nameChanged(const QString& name) {
    TKeloMaskEditBase::nameChanged(name);
    captionFollowsName(fCaptionLabel, fOldName, name, text());
    fOldName = name;
}

bool TKeloEditLabel::event(QEvent* event) {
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

void TKeloEditLabel::SetBounds(int left, int top, int width, int height) {
    TKeloMaskEditBase::setGeometry(left, top, width, height);
    if (fCaptionLabel)
        fCaptionLabel->placeLabel();
}

void TKeloEditLabel::moveEvent(QMoveEvent* event) {
    TKeloMaskEditBase::moveEvent(event);
    if (fCaptionLabel)
        fCaptionLabel->placeLabel();
}

void TKeloEditLabel::resizeEvent(QResizeEvent* event) {
    TKeloMaskEditBase::resizeEvent(event);
    if (fCaptionLabel)
        fCaptionLabel->placeLabel();
}

} // namespace kelo
