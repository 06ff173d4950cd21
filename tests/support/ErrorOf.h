// errorOf: the message of the Error an action raises.
#pragma once

#include "Error.h"

#include <QString>
#include <optional>

namespace relogio::testing {

/// The message of the Error that `action` raises, or nothing when it raises none.
template <typename Fn> std::optional<QString> errorOf(Fn&& action) {
    try {
        action();
    } catch (const relogio::Error& error) {
        return error.message();
    }
    return std::nullopt;
}

} // namespace relogio::testing
