// What the data-aware edit's required-field settings need of the edit that holds them: its two colours.
#pragma once

#include "Color.h"

namespace kelo {

/// What the data-aware edit's required-field settings (TEditKeloRequerido) need of the edit that holds
/// them: the edit's two colours. The settings find it on the control they are given (dynamic_cast), so
/// they need neither the edit's class nor a cast to it; only the data-aware edit lends its colours.
class DataAwareEditOwner {
public:
    virtual void setOwnerColor(relogio::TColor value) = 0;
    virtual void setOwnerFontColor(relogio::TColor value) = 0;

protected:
    ~DataAwareEditOwner() = default;
};

} // namespace kelo
