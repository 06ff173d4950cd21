// The host's construction from its parts, each required.
#include "Host.h"

#include <stdexcept>

namespace relogio::platform {

// All ten parts must be set, so the accessors dereference without checks; a missing one throws
// std::invalid_argument and no host is made.
Host::Host(Parts parts) : parts_(std::move(parts)) {
    if (!parts_.registry || !parts_.clock || !parts_.services || !parts_.processes || !parts_.privileges ||
        !parts_.errors || !parts_.environment || !parts_.paths || !parts_.sleeper || !parts_.files)
        throw std::invalid_argument("a host needs every part");
}

// Keeps the same rule for the one replaceable part: null throws and the old sleeper stays.
void Host::setSleeper(std::shared_ptr<Sleeper> sleeper) {
    if (!sleeper)
        throw std::invalid_argument("a host needs a sleeper");
    parts_.sleeper = std::move(sleeper);
}

} // namespace relogio::platform
