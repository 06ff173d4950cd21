// A control that tests its value on Enter or Down before the key-down event sees the key.
#pragma once

namespace kelo {

/// A control that tests its value when Enter or Down is pressed, before the key-down event sees the key
/// (the masked edit); a refusal raises relogio::Error and ends the key there.
class KeloValidatedControl {
public:
    virtual void validateBeforeKeyDown() = 0;

protected:
    ~KeloValidatedControl() = default;
};

} // namespace kelo
