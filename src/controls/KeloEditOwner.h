// What the masked edit's settings objects need of the edit that owns them: colours, length, alignment.
#pragma once

#include "Color.h"

namespace kelo {

/// What the masked edit's settings objects (TKeloConfiguracoes and its TKeloEditRequerido) need of the
/// edit that owns them: its colours, its length limit (a new kind or the automatic width sets it again)
/// and its alignment (a new alignment rebuilds it). The settings find it on their owner (dynamic_cast),
/// so they need neither the edit's class nor a cast to it.
class KeloEditOwner {
public:
    virtual relogio::TColor ownerColor() const = 0;
    virtual void setOwnerColor(relogio::TColor value) = 0;
    virtual relogio::TColor ownerFontColor() const = 0;
    virtual void setOwnerFontColor(relogio::TColor value) = 0;
    virtual int ownerMaxLength() const = 0;
    virtual void setOwnerMaxLength(int value) = 0;
    /// The alignment of the settings changed: the edit applies it.
    virtual void ownerAlignmentChanged() = 0;

protected:
    ~KeloEditOwner() = default;
};

} // namespace kelo
