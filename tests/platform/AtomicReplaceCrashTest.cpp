// A process killed while it replaces a file leaves the old content or the new one, never a part:
// a child rewrites the file in a loop, alternating two contents, and is killed at a random moment.
#include "ContractBackend.h"
#include "EmulatedHost.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace relogio::platform {
namespace {

using relogio::testing::readBack;

// Two contents of different lengths, a few pages each.
std::string content(char fill, std::size_t size, const std::string& line) {
    std::string text = "\xEF\xBB\xBF" + line + "\r\n";
    while (text.size() < size)
        text += std::string(70, fill) + "\r\n";
    return text;
}

TEST(AtomicReplaceCrash, KilledWriterLeavesTheOldOrTheNewContent) {
    const auto folder = testing::makeScratchFolder();
    const auto file = folder / "postgresql.conf";
    const std::string before = content('a', 30'000, "timezone = 'Etc/UTC'");
    const std::string after = content('b', 20'000, "timezone = '03:00'");
    std::ofstream(file, std::ios::binary) << before;

    Host host = makeEmulatedHost(folder / "host");
    // The kills are timed by the writer's own pace, which a busy disk (each rewrite waits for two
    // flushes) makes many times slower: one rewrite is timed here, and each kill lands at a random moment
    // within the two rewrites after the writer has told the first one done.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.files().replaceFile(file.u16string(), before));
    const auto pace = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> delay(0, 2 * std::max<long long>(pace.count(), 100));
    int sawBefore = 0;
    int sawAfter = 0;
    for (int kill = 0; kill < 250; ++kill) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            for (bool next = true;; next = !next) {
                if (!host.files().replaceFile(file.u16string(), next ? after : before))
                    ::_exit(1);
                [[maybe_unused]] const auto written = ::write(done[1], "x", 1);
            }
        }
        ::close(done[1]);
        char first = 0;
        ASSERT_EQ(::read(done[0], &first, 1), 1) << "the writer told no rewrite done";
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ::close(done[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself, exit " << WEXITSTATUS(status);

        const std::string now = readBack(file);
        ASSERT_TRUE(now == before || now == after)
            << "after kill " << kill << " the file holds " << now.size() << " bytes of neither content";
        (now == before ? sawBefore : sawAfter)++;
    }
    // Both outcomes occur, so the kills did land in the middle of the rewriting.
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace relogio::platform
