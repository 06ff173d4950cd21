// The platform layer's failures and the wording of an invalid registry value.
#include "PlatformError.h"

#include "Text.h"

namespace relogio::platform {

PlatformError::PlatformError(std::u16string text)
    : std::runtime_error(toUtf8(text)), text_(std::move(text)) {}

// The wording of the VCL registry class, which the users of this tool already know from it.
InvalidDataType::InvalidDataType(const std::u16string& valueName)
    : PlatformError(u"Invalid data type for '" + valueName + u"'") {}

} // namespace relogio::platform
