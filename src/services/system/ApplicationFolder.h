// The application folder routine, Qt-free, also built for Windows.
#pragma once

#include "Host.h"

#include <string>

namespace relogio::services {

/// The folder of a file (blank: the program file) in its short (8.3) form, ending in the path
/// delimiter; a path that cannot be shortened, such as a missing one, gives the delimiter alone.
std::u16string applicationFolder(platform::Host& host, const std::u16string& path = {});

/// Everything before the last delimiter, keeping the root of a file directly in it ("C:\", "/").
std::u16string folderPart(const std::u16string& path, char16_t delimiter);

} // namespace relogio::services
