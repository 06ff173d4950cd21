// The program's folder in its short form, and the folder part of a path.
#include "ApplicationFolder.h"

#include <algorithm>

namespace relogio::services {

std::u16string folderPart(const std::u16string& path, char16_t delimiter) {
    const auto last = path.rfind(delimiter);
    if (last == std::u16string::npos)
        return {};
    // "C:\x" has its last delimiter at 2 and keeps "C:\"; "/x" has it at 0 and keeps "/".
    const bool driveRoot = last == 2 && path[1] == u':';
    const bool unixRoot = last == 0;
    return path.substr(0, driveRoot || unixRoot ? last + 1 : last);
}

std::u16string applicationFolder(platform::Host& host, const std::u16string& path) {
    // Empty text, or blanks and control characters only, counts as no path.
    const bool blank = std::all_of(path.begin(), path.end(), [](char16_t c) { return c <= 32; });
    const std::u16string file = blank ? host.paths().programFilePath() : path;
    // A path that cannot be shortened gives an empty text, so folderPart gives an empty folder and
    // the next step leaves the delimiter alone.
    const std::u16string shortPath = host.paths().shortPathName(file).value_or(u"");
    const char16_t delimiter = host.paths().delimiter();
    std::u16string folder = folderPart(shortPath, delimiter);
    // A root folder already ends in the delimiter and is not given a second one.
    if (folder.empty() || folder.back() != delimiter)
        folder.push_back(delimiter);
    return folder;
}

} // namespace relogio::services
