#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelo {

/// The geometry setters of a control that carries a caption beside it, all sent through the control's
/// own `SetBounds(left, top, width, height)`: Qt tells a move or resize to a control that is not shown
/// only when it shows, which would leave the caption behind until then. `Base` is the widget class the
/// control derives from (its setters are hidden, not overridden: they are not virtual), `Control` the
/// control itself.
template <typename Base, typename Control> class CaptionedBounds : public Base {
public:
    using Base::Base;

    void setGeometry(int left, int top, int width, int height) { self().SetBounds(left, top, width, height); }
    void setGeometry(const QRect& r) { self().SetBounds(r.x(), r.y(), r.width(), r.height()); }
    void move(int left, int top) { self().SetBounds(left, top, Base::width(), Base::height()); }
    void move(const QPoint& p) { self().SetBounds(p.x(), p.y(), Base::width(), Base::height()); }
    void resize(int w, int h) { self().SetBounds(Base::x(), Base::y(), w, h); }
    void resize(const QSize& s) { self().SetBounds(Base::x(), Base::y(), s.width(), s.height()); }

private:
    Control& self() { return static_cast<Control&>(*this); }
};

} // namespace kelo
