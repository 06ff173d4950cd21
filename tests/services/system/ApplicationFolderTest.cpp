// The folder part of a path, roots kept.
#include "ApplicationFolder.h"

#include <gtest/gtest.h>

namespace relogio::services {
namespace {

// A path, the delimiter to split it by, and the folder expected from it.
struct FolderCase {
    const char* name;
    const char16_t* path;
    char16_t delimiter;
    const char16_t* folder;
    friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

class FolderPart : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderPart, KeepsEverythingBeforeTheLastDelimiterAndTheRoot) {
    EXPECT_EQ(folderPart(GetParam().path, GetParam().delimiter), GetParam().folder);
}

// The last delimiter and what follows it are dropped, unless that delimiter is the root's:
// "C:\\relogio.exe" keeps "C:\\" and "/relogio" keeps "/". A share folder loses its trailing
// delimiter, while a path with no delimiter, or an empty one, gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPart,
    ::testing::Values(FolderCase{"Folder", u"C:\\PROGRA~1\\Relogio\\relogio.exe", u'\\',
                                 u"C:\\PROGRA~1\\Relogio"},
                      FolderCase{"DriveRoot", u"C:\\relogio.exe", u'\\', u"C:\\"},
                      FolderCase{"Share", u"\\\\server\\share\\relogio.exe", u'\\', u"\\\\server\\share"},
                      FolderCase{"LinuxFolder", u"/opt/relogio/relogio", u'/', u"/opt/relogio"},
                      FolderCase{"LinuxRoot", u"/relogio", u'/', u"/"},
                      FolderCase{"NoFolder", u"relogio.exe", u'\\', u""},
                      FolderCase{"Empty", u"", u'\\', u""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace relogio::services
