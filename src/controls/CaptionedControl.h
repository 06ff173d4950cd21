// What both labelled controls (edit and combo box) do alike with the caption beside them.
#pragma once

#include "CaptionLabel.h"
#include "KeloComponent.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QMoveEvent;
class QResizeEvent;

namespace kelo {

/// What every control with a caption beside it does the same way, between the widget class `Base` it
/// derives from and the control itself: it holds the caption (an owned component, freed with the
/// control), and whatever moves or sizes the control places the caption again. Qt tells a move or resize
/// to a control that is not shown only when it shows, which would leave the caption behind until then,
/// so the geometry setters (hidden, not overridden: they are not virtual) all go through SetBounds.
template <typename Base> class CaptionedControl : public Base {
public:
    explicit CaptionedControl(QWidget* parent) : Base(parent) {
        fCaptionLabel = new TCaptionLabel(this);
        addOwnedComponent(this, fCaptionLabel);
        fCaptionLabel->followParent();
    }
    ~CaptionedControl() override {
        TCaptionLabel* caption = fCaptionLabel;
        fCaptionLabel = nullptr;
        delete caption;
    }

    TCaptionLabel* CaptionLabel() const { return fCaptionLabel; }

    /// Moves and sizes the control and places its caption beside it at once, shown or not.
    void SetBounds(int left, int top, int width, int height) {
        Base::setGeometry(left, top, width, height);
        if (fCaptionLabel)
            fCaptionLabel->placeLabel();
    }
    void setGeometry(int left, int top, int width, int height) { SetBounds(left, top, width, height); }
    void setGeometry(const QRect& r) { SetBounds(r.x(), r.y(), r.width(), r.height()); }
    void move(int left, int top) { SetBounds(left, top, Base::width(), Base::height()); }
    void move(const QPoint& p) { SetBounds(p.x(), p.y(), Base::width(), Base::height()); }
    void resize(int w, int h) { SetBounds(Base::x(), Base::y(), w, h); }
    void resize(const QSize& s) { SetBounds(Base::x(), Base::y(), s.width(), s.height()); }

protected:
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (fCaptionLabel)
            fCaptionLabel->placeLabel();
    }
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (fCaptionLabel)
            fCaptionLabel->placeLabel();
    }

    /// The caption; null once the control is being destroyed.
    TCaptionLabel* fCaptionLabel = nullptr;
};

} // namespace kelo
