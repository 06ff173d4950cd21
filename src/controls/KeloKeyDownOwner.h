// A control that runs its key-down event in its own key-down step (the data-aware edit).
#pragma once

#include "KeloKeyEvent.h"

namespace kelo {

/// A control that runs its key-down event in its own key-down step, after its own checks (the
/// data-aware edit): setKeyDownEvent hands the event to it instead of filtering the control's keys.
class KeloKeyDownOwner {
public:
    virtual const TKeyEvent& ownKeyDown() const = 0;
    virtual void setOwnKeyDown(TKeyEvent handler) = 0;

protected:
    ~KeloKeyDownOwner() = default;
};

} // namespace kelo
