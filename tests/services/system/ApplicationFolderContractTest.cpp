// The application folder against the emulated host on Linux and against the Win32 host under Wine.
#include "ApplicationFolder.h"
#include "HostContract.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace relogio::services {
namespace {

using namespace platform;
using ApplicationFolderContract = platform::testing::HostContract;
using relogio::testing::writeFile;

// Whether two folder paths (one perhaps in short form) name the same folder: a file made in one is
// seen in the other. Comparing file identities does not work for folders with mingw's library.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string name = "relogio-same-folder-probe";
    writeFile(b / name, "x");
    const bool same = std::filesystem::exists(a / name);
    std::filesystem::remove(b / name);
    return same;
}

TEST_F(ApplicationFolderContract, ApplicationFolderOfTheProgram) {
    const char16_t delimiter = host().paths().delimiter();
    for (const std::u16string blank : {u"", u"  \t"}) {
        const auto folder = applicationFolder(host(), blank);
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), delimiter);
        EXPECT_TRUE(sameFolder(std::filesystem::path(folder),
                               std::filesystem::path(host().paths().programFilePath()).parent_path()));
    }
}

TEST_F(ApplicationFolderContract, ApplicationFolderOfOtherPaths) {
    const char16_t delimiter = host().paths().delimiter();
    const auto file = scratch() / "in a folder.txt";
    writeFile(file, "x");
    const auto folder = applicationFolder(host(), file.u16string());
    EXPECT_EQ(folder.back(), delimiter);
    EXPECT_TRUE(sameFolder(std::filesystem::path(folder), scratch()));

    EXPECT_EQ(applicationFolder(host(), (scratch() / "missing.txt").u16string()),
              std::u16string(1, delimiter));

    const auto root = applicationFolder(host(), backend().rootEntry());
    EXPECT_EQ(std::count(root.begin(), root.end(), delimiter), 1);
    EXPECT_EQ(root.back(), delimiter);
}

} // namespace
} // namespace relogio::services
