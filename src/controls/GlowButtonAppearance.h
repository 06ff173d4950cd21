// The action button's colours in each state (TGlowButtonAppearance).
#pragma once

#include "Color.h"

#include <QObject>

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
    // Parented to `owner`, so it is destroyed with it, and named "Appearance" so it can be found
    // among the owner's children by that name.
    explicit TGlowButtonAppearance(QObject* owner);

    /// The colours of one state: the two halves and the border.
    struct Shades {
        // The accessors below fill these fields by position through brace initialisation, so
        // reordering them would silently swap the colours of every state.
        relogio::TColor color, colorTo, mirror, mirrorTo, border;
    };

    // Each field is exposed as a MEMBER property, so a write by property name replaces the value
    // directly, with no setter and no repaint started from here.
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
    // The checked state starts with the same values as the down state, number for number, for the
    // upper half, mirror half and border alike.
    relogio::TColor ColorChecked = 16111818;
    relogio::TColor ColorCheckedTo = 16367008;
    relogio::TColor ColorMirrorChecked = 16102556;
    relogio::TColor ColorMirrorCheckedTo = 16768988;
    // Colour and its "To" start equal here, so the disabled upper half has no shading until one of
    // them is changed.
    relogio::TColor ColorDisabled = 0x00E6E6E6;
    relogio::TColor ColorDisabledTo = 0x00E6E6E6;
    relogio::TColor ColorMirrorDisabled = 0x00DCDCDC;
    relogio::TColor ColorMirrorDisabledTo = 0x00E6E6E6;

    // Each accessor gathers one state's five fields into Shades, in the order colour, To, mirror,
    // mirror To, border; the result is a copy, so a later write to a field does not change a
    // Shades already taken.
    Shades normal() const { return {Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor}; }
    Shades hot() const { return {ColorHot, ColorHotTo, ColorMirrorHot, ColorMirrorHotTo, BorderColorHot}; }
    Shades down() const {
        return {ColorDown, ColorDownTo, ColorMirrorDown, ColorMirrorDownTo, BorderColorDown};
    }
    Shades checked() const {
        return {ColorChecked, ColorCheckedTo, ColorMirrorChecked, ColorMirrorCheckedTo, BorderColorChecked};
    }
    // The border is last, as in every other accessor, to match the field order of Shades.
    Shades disabled() const {
        return {ColorDisabled, ColorDisabledTo, ColorMirrorDisabled, ColorMirrorDisabledTo,
                BorderColorDisabled};
    }
};

} // namespace kelo
