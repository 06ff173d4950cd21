// The caption of a labelled control: placing its label beside the control, following its font and name.
#include "CaptionLabel.h"

#include "Error.h"
#include "KeloComponent.h"
#include "KeloMaskEditBase.h"

#include <QEvent>
#include <QFont>

namespace kelo {

using relogio::Error;

QObject* TCaptionLabel::checkedOwner(QObject* owner) {
    if (!owner || !owner->isWidgetType())
        throw Error(QStringLiteral("AOwner necessita ser TWinControl"));
    return owner;
}

TCaptionLabel::TCaptionLabel(QObject* owner) : QObject(checkedOwner(owner)) {
    connect(this, &QObject::objectNameChanged, this, &TCaptionLabel::nameLabel);
    setObjectName(QStringLiteral("CaptionLabel"));
    fEdit = static_cast<QWidget*>(owner);
    setupInternalLabel();
    fLabelSpacing = 3;
    setLabelPosition(lpLeft);
}

TCaptionLabel::~TCaptionLabel() {
    // The label may already be gone with the parent it shared with the control.
    CaptionText* label = fLabelCaption.data();
    fLabelCaption = nullptr;
    delete label;
}

void TCaptionLabel::setupInternalLabel() {
    if (fLabelCaption)
        return;
    // Owned by the control, so that the control's walks over its parts reach the label; deleted by us.
    fLabelCaption = new CaptionText();
    addOwnedComponent(fEdit, fLabelCaption);
    fLabelCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (qobject_cast<TKeloMaskEditBase*>(fEdit.data())) {
        QFont font = fLabelCaption->font();
        font.setFamilies(fEdit->font().families());
        fLabelCaption->setFont(font);
    }
    fLabelCaption->setBuddy(fEdit);
    connect(fLabelCaption, &CaptionText::fitted, this, &TCaptionLabel::placeLabel);
}

void TCaptionLabel::nameLabel(const QString& name) {
    if (fLabelCaption)
        fLabelCaption->setObjectName(QStringLiteral("lc") + name);
}

void TCaptionLabel::setLabelSpacing(int value) {
    fLabelSpacing = value;
    setLabelPosition(fLabelPosition);
}

void TCaptionLabel::setLabelPosition(TLabelPosition value) {
    if (!fLabelCaption || !fEdit)
        return;
    if (value > lpRight)
        return;
    fLabelPosition = value;
    const QRect bounds = fEdit->geometry();
    const int left = bounds.x();
    const int top = bounds.y();
    const int width = bounds.width();
    const int height = bounds.height();
    const int labelWidth = fLabelCaption->width();
    const int labelHeight = fLabelCaption->height();
    const int spacing = fLabelSpacing;
    // The halves are divided truncating toward zero (-7 / 2 is -3), as C++ does.
    QPoint corner;
    switch (value) {
    case lpAbove: corner = QPoint(left, top - labelHeight - spacing); break;
    case lpBelow: corner = QPoint(left, top + height + spacing); break;
    case lpLeft: corner = QPoint(left - labelWidth - spacing, top + (height - labelHeight) / 2); break;
    case lpRight: corner = QPoint(left + width + spacing, top + (height - labelHeight) / 2); break;
    }
    fLabelCaption->move(corner);
}

QString TCaptionLabel::Caption() const {
    return fLabelCaption ? fLabelCaption->text() : QString();
}

void TCaptionLabel::setCaption(const QString& value) {
    if (!fLabelCaption)
        return;
    fLabelCaption->setText(value);
    placeLabel();
}

void TCaptionLabel::placeLabel() {
    // Fitting a label whose text changed places it itself, through here once more.
    if (fLabelCaption)
        fLabelCaption->fitText();
    setLabelPosition(fLabelPosition);
}

void TCaptionLabel::followParent() {
    if (!fLabelCaption || !fEdit)
        return;
    QWidget* parent = fEdit->parentWidget();
    if (fLabelCaption->parentWidget() != parent) {
        fLabelCaption->setParent(parent);
        // A new parent hides a widget; the label shows again as it wished before.
        fLabelCaption->setVisible(fLabelCaption->wantsVisible());
    }
    placeLabel();
}

void TCaptionLabel::followFont() {
    if (!fLabelCaption || !fEdit)
        return;
    const QFont source = fEdit->font();
    QFont font = fLabelCaption->font();
    if (source.pixelSize() > 0)
        font.setPixelSize(source.pixelSize());
    else
        font.setPointSizeF(source.pointSizeF());
    font.setWeight(source.weight());
    font.setItalic(source.italic());
    font.setUnderline(source.underline());
    font.setStrikeOut(source.strikeOut());
    font.setFamilies(source.families());
    fLabelCaption->setFont(font);
    placeLabel();
}

void captionFollowsName(TCaptionLabel* caption, const QString& oldName, const QString& name,
                        const QString& text) {
    if (!caption)
        return;
    caption->setObjectName(QStringLiteral("cl") + name);
    if (text == oldName)
        caption->setCaption(name);
}

} // namespace kelo
