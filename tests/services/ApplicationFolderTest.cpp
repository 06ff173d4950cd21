/*
 * Checks folderPart, which keeps a path up to its last delimiter. A root keeps its delimiter, so
 * "C:\relogio.exe" gives "C:\" and "/relogio" gives "/", while a bare name or an empty path gives
 * an empty string.
 */
#include "ApplicationFolder.h"

#include <gtest/gtest.h>

namespace relogio::services {
namespace {

struct FolderCase {
    const char16_t* path;
    char16_t delimiter;
    const char16_t* folder;
    // Names each case by its path in the test output, narrowing each char16_t to char, which reads
    // right only for the ASCII paths used here.
    friend void PrintTo(const FolderCase& c, std::ostream* out) {
        for (const char16_t* p = c.path; *p; ++p)
            *out << static_cast<char>(*p);
    }
};

class FolderPart : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderPart, KeepsEverythingBeforeTheLastDelimiterAndTheRoot) {
    EXPECT_EQ(folderPart(GetParam().path, GetParam().delimiter), GetParam().folder);
}

// The UNC case keeps "\\server\share" whole: only the last backslash is cut.
INSTANTIATE_TEST_SUITE_P(Paths, FolderPart,
                         ::testing::Values(FolderCase{u"C:\\PROGRA~1\\Relogio\\relogio.exe", u'\\', u"C:\\PROGRA~1\\Relogio"},
                                           FolderCase{u"C:\\relogio.exe", u'\\', u"C:\\"},
                                           FolderCase{u"\\\\server\\share\\relogio.exe", u'\\', u"\\\\server\\share"},
                                           FolderCase{u"/opt/relogio/relogio", u'/', u"/opt/relogio"},
                                           FolderCase{u"/relogio", u'/', u"/"},
                                           FolderCase{u"relogio.exe", u'\\', u""},
                                           FolderCase{u"", u'\\', u""}));

} // namespace
} // namespace relogio::services
