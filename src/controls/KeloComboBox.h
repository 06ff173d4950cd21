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

    /// Moves and sizes the box and places its caption beside it at once, shown or not (see
    /// TKeloEditLabel::SetBounds).
    void SetBounds(int left, int top, int width, int height);
    void setGeometry(int left, int top, int width, int height) { SetBounds(left, top, width, height); }
    void setGeometry(const QRect& r) { SetBounds(r.x(), r.y(), r.width(), r.height()); }
    void move(int left, int top) { SetBounds(left, top, width(), height()); }
    void move(const QPoint& p) { SetBounds(p.x(), p.y(), width(), height()); }
    void resize(int w, int h) { SetBounds(x(), y(), w, h); }
    void resize(const QSize& s) { SetBounds(x(), y(), s.width(), s.height()); }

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
