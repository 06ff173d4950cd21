#pragma once

#include "Color.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QShortcut;

namespace kelo {

/// The colours of the action button in each of its states. Each state paints an upper half shaded from
/// its colour to its "To" colour and a lower, mirror half shaded from its mirror colour to its "To".
class TGlowButtonAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 BorderColor MEMBER BorderColor)
    Q_PROPERTY(quint32 BorderColorHot MEMBER BorderColorHot)
    Q_PROPERTY(quint32 BorderColorDown MEMBER BorderColorDown)
    Q_PROPERTY(quint32 BorderColorChecked MEMBER BorderColorChecked)
    Q_PROPERTY(quint32 BorderColorDisabled MEMBER BorderColorDisabled)
    Q_PROPERTY(quint32 Color MEMBER Color)
    Q_PROPERTY(quint32 ColorTo MEMBER ColorTo)
    Q_PROPERTY(quint32 ColorMirror MEMBER ColorMirror)
    Q_PROPERTY(quint32 ColorMirrorTo MEMBER ColorMirrorTo)
    Q_PROPERTY(quint32 ColorHot MEMBER ColorHot)
    Q_PROPERTY(quint32 ColorHotTo MEMBER ColorHotTo)
    Q_PROPERTY(quint32 ColorMirrorHot MEMBER ColorMirrorHot)
    Q_PROPERTY(quint32 ColorMirrorHotTo MEMBER ColorMirrorHotTo)
    Q_PROPERTY(quint32 ColorDown MEMBER ColorDown)
    Q_PROPERTY(quint32 ColorDownTo MEMBER ColorDownTo)
    Q_PROPERTY(quint32 ColorMirrorDown MEMBER ColorMirrorDown)
    Q_PROPERTY(quint32 ColorMirrorDownTo MEMBER ColorMirrorDownTo)
    Q_PROPERTY(quint32 ColorChecked MEMBER ColorChecked)
    Q_PROPERTY(quint32 ColorCheckedTo MEMBER ColorCheckedTo)
    Q_PROPERTY(quint32 ColorMirrorChecked MEMBER ColorMirrorChecked)
    Q_PROPERTY(quint32 ColorMirrorCheckedTo MEMBER ColorMirrorCheckedTo)
    Q_PROPERTY(quint32 ColorDisabled MEMBER ColorDisabled)
    Q_PROPERTY(quint32 ColorDisabledTo MEMBER ColorDisabledTo)
    Q_PROPERTY(quint32 ColorMirrorDisabled MEMBER ColorMirrorDisabled)
    Q_PROPERTY(quint32 ColorMirrorDisabledTo MEMBER ColorMirrorDisabledTo)

public:
    explicit TGlowButtonAppearance(QObject* owner);

    /// The colours of one state: the two halves and the border.
    struct Shades {
        relogio::TColor color, colorTo, mirror, mirrorTo, border;
    };

    relogio::TColor BorderColor = 0x00A0A0A0;
    relogio::TColor BorderColorHot = 0x00D0A070;
    relogio::TColor BorderColorDown = 0x00B08050;
    relogio::TColor BorderColorChecked = 0x00B08050;
    relogio::TColor BorderColorDisabled = 0x00C0C0C0;
    relogio::TColor Color = 0x00F7F7F7;
    relogio::TColor ColorTo = 0x00EDEDED;
    relogio::TColor ColorMirror = 0x00E0E0E0;
    relogio::TColor ColorMirrorTo = 0x00F0F0F0;
    relogio::TColor ColorHot = 16117985;
    relogio::TColor ColorHotTo = 16372402;
    relogio::TColor ColorMirrorHot = 16107693;
    relogio::TColor ColorMirrorHotTo = 16775412;
    relogio::TColor ColorDown = 16111818;
    relogio::TColor ColorDownTo = 16367008;
    relogio::TColor ColorMirrorDown = 16102556;
    relogio::TColor ColorMirrorDownTo = 16768988;
    relogio::TColor ColorChecked = 16111818;
    relogio::TColor ColorCheckedTo = 16367008;
    relogio::TColor ColorMirrorChecked = 16102556;
    relogio::TColor ColorMirrorCheckedTo = 16768988;
    relogio::TColor ColorDisabled = 0x00E6E6E6;
    relogio::TColor ColorDisabledTo = 0x00E6E6E6;
    relogio::TColor ColorMirrorDisabled = 0x00DCDCDC;
    relogio::TColor ColorMirrorDisabledTo = 0x00E6E6E6;

    Shades normal() const { return {Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor}; }
    Shades hot() const { return {ColorHot, ColorHotTo, ColorMirrorHot, ColorMirrorHotTo, BorderColorHot}; }
    Shades down() const {
        return {ColorDown, ColorDownTo, ColorMirrorDown, ColorMirrorDownTo, BorderColorDown};
    }
    Shades checked() const {
        return {ColorChecked, ColorCheckedTo, ColorMirrorChecked, ColorMirrorCheckedTo, BorderColorChecked};
    }
    Shades disabled() const {
        return {ColorDisabled, ColorDisabledTo, ColorMirrorDisabled, ColorMirrorDisabledTo,
                BorderColorDisabled};
    }
};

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
