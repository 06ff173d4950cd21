// The action button (TButtonKelo): a glow-painted command button whose click runs only when a person asks.
#pragma once

#include "Color.h"
#include "GlowButtonAppearance.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QShortcut;

namespace kelo {

/// The library's command button: painted in the glow look of its appearance colours, with a hand
/// cursor, and a guarded click that runs its action only when a person asked for it, with the button
/// disabled while the action runs.
class TButtonKelo : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool HabilitaBotao READ HabilitaBotao WRITE setHabilitaBotao)
    Q_PROPERTY(bool Rounded READ Rounded WRITE setRounded)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(TFocusType FocusType READ FocusType WRITE setFocusType)
    Q_PROPERTY(kelo::TGlowButtonAppearance* Appearance READ Appearance CONSTANT)

public:
    /// How the focused button shows its focus besides the focus mark: in its hot colours or not.
    enum TFocusType : std::uint8_t { ftNone, ftHot };
    Q_ENUM(TFocusType)

    explicit TButtonKelo(QWidget* parent = nullptr);

    /// The guarded click: runs the click action when the keyboard and mouse say a person asked for it,
    /// with the button disabled meanwhile; then the button's enabled state is HabilitaBotao. An
    /// exception from the action reaches the caller after that.
    virtual void Click();

    /// The click action. Mouse, Space, Enter, the accelerator and QAbstractButton::click() all reach it
    /// through the guarded click; a failure raised on those event paths goes to the general error report.
    void setOnClick(std::function<void()> action) { fOnClick = std::move(action); }

    /// The enabled state the button takes after each click that ran.
    bool HabilitaBotao() const { return fHabilitaBotao; }
    void setHabilitaBotao(bool value) { fHabilitaBotao = value; }
    bool Rounded() const { return fRounded; }
    void setRounded(bool value);
    /// Whether Tab reaches the button.
    bool TabStop() const;
    void setTabStop(bool value);
    /// Whether Escape anywhere in the window clicks the button.
    bool Cancel() const { return fCancel; }
    void setCancel(bool value);
    TFocusType FocusType() const { return fFocusType; }
    void setFocusType(TFocusType value);
    TGlowButtonAppearance* Appearance() const { return fAppearance; }

    QSize sizeHint() const override;

protected:
    /// The button's own click: runs the click action.
    virtual void runClickAction();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool clickAllowed() const;
    void clickFromEvent();
    void restoreAfterClick(bool hadFocus);

    bool fHabilitaBotao = true;
    bool fRounded = false;
    bool fCancel = false;
    TFocusType fFocusType = ftHot;
    TGlowButtonAppearance* fAppearance = nullptr;
    QShortcut* fCancelShortcut = nullptr;
    std::function<void()> fOnClick;
};

/// Installs the handler that each click calls with the active window once it has run (an empty function
/// removes it), the place where a program follows the active window changing.
void setActiveFormChangeHandler(std::function<void(QWidget* activeForm)> handler);

} // namespace kelo
