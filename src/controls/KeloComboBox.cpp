// The labelled combo box: its caption following the box's name, bounds, visibility and state.
#include "KeloComboBox.h"

#include "KeloComponent.h"
#include "KeloOwnedProperties.h"

#include <QEvent>

namespace kelo {

TKeloComboBox::TKeloComboBox(QWidget* parent) : CaptionedControl(parent) {
    fVisibleFlag = !isHidden();
    fEnabledFlag = !testAttribute(Qt::WA_ForceDisabled);
    connect(this, &QObject::objectNameChanged, this, &TKeloComboBox::nameChanged);
    acceptOwnedPropertyPaths(this);
}

void TKeloComboBox::nameChanged(const QString& name) {
    captionFollowsName(fCaptionLabel, fOldName, name, currentText());
    fOldName = name;
}

bool TKeloComboBox::event(QEvent* event) {
    const bool result = QComboBox::event(event);
    if (!fCaptionLabel)
        return result;
    switch (event->type()) {
    case QEvent::ParentChange: fCaptionLabel->followParent(); break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
        // The box's own visibility, not that of a parent being shown or hidden.
        const bool visible = !isHidden();
        if (visible != fVisibleFlag) {
            fVisibleFlag = visible;
            if (QLabel* label = fCaptionLabel->LabelCaption())
                label->setVisible(visible);
        }
        break;
    }
    default: break;
    }
    return result;
}

void TKeloComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (!fCaptionLabel)
        return;
    switch (event->type()) {
    case QEvent::FontChange: fCaptionLabel->followFont(); break;
    case QEvent::EnabledChange: {
        // Only the box's own flag counts: a disabled parent disables the label by itself.
        const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
        if (enabled != fEnabledFlag) {
            fEnabledFlag = enabled;
            if (QLabel* label = fCaptionLabel->LabelCaption())
                label->setEnabled(enabled);
        }
        break;
    }
    default: break;
    }
}

} // namespace kelo
