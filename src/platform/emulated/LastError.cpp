#include "LastError.h"

namespace relogio::platform::emulated {
namespace {
thread_local std::uint32_t currentError = 0;
}

std::uint32_t lastError() {
    return currentError;
}
void setLastError(std::uint32_t code) {
    currentError = code;
}

} // namespace relogio::platform::emulated
