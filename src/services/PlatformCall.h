// The one boundary where the platform layer's failures become Error.
#pragma once

#include "Error.h"
#include "PlatformError.h"

#include <QString>

#include <utility>

namespace relogio::services {

/// The program's failure for a failure of the platform layer: an Error with the same text.
inline Error toError(const platform::PlatformError& error) {
    return Error(QString::fromStdU16String(error.text()), ErrorKind::PlatformCall);
}

/// Runs a call into the platform layer and answers what it answers; a platform failure comes out as an
/// Error with the same text. The one place where the platform's errors become the program's, so that
/// the general error report only ever sees Error.
template <typename Call> decltype(auto) callPlatform(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (const platform::PlatformError& error) {
        throw toError(error);
    }
}

} // namespace relogio::services
