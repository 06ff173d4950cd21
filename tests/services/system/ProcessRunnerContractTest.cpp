// The process runner against the emulated host on Linux and against the Win32 host under Wine.
#include "HostContract.h"
#include "ProcessRunner.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace relogio::services {
namespace {

using namespace platform;
using platform::testing::HostContract;
using relogio::testing::writeFile;
using namespace std::chrono_literals;

class ProcessRunnerContract : public HostContract {
protected:
    std::uint32_t run(const std::filesystem::path& program) {
        return runProcess(host(), quotedCommandLine(program.u16string()), ShowHidden, true);
    }
};

// The script that the adjustment command writes, byte for byte (note the space ending line 2).
constexpr const char* RegistryScript =
    "cd \\\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v "
    "DynamicDaylightTimeDisabled /t REG_SZ /d \"1\" /f \r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v DisableAutoDaylightTimeSet "
    "/t REG_SZ /d \"1\" /f\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters\" /v Type /t REG_SZ /d "
    "\"NoSync\" /f\r\n"
    "REG delete \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /v 0 /t REG_SZ /d "
    "\"0\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /t REG_SZ /d \"0\" "
    "/f\r\n";

TEST_F(ProcessRunnerContract, RegistryScriptRunsAndItsValuesReadBack) {
    const auto script = scratch() / "reg.bat";
    writeFile(script, RegistryScript);
    bool handled = false;
    const auto exitCode =
        runProcess(host(), quotedCommandLine(script.u16string()), ShowHidden, true, [&] { handled = true; });
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(handled);

    const auto zone = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->readString(u"DynamicDaylightTimeDisabled"), u"1");
    EXPECT_EQ(zone->readString(u"DisableAutoDaylightTimeSet"), u"1");
    const auto time = host().registry().openKey(u"SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->readString(u"Type"), u"NoSync");
    const auto servers =
        host().registry().openKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers");
    ASSERT_NE(servers, nullptr);
    EXPECT_EQ(servers->readString(u"0"), u"0");
    EXPECT_EQ(servers->readString(u""), u"0");
    EXPECT_EQ(servers->subkeyNames().size(), 0u);
}

TEST_F(ProcessRunnerContract, FailingScriptGivesItsExitCode) {
    const auto script = scratch() / "fails.bat";
    writeFile(script, "reg delete \"HKLM\\Software\\RelogioNoSuchKey\" /f\r\n");
    EXPECT_EQ(run(script), 1u);
}

TEST_F(ProcessRunnerContract, MissingProgramGivesItsCreationError) {
    EXPECT_EQ(run(scratch() / "no such program.exe"), 2u);
    EXPECT_EQ(run(scratch() / "no such script.bat"), 2u);
}

TEST_F(ProcessRunnerContract, NotWaitingLeavesTheProcessRunning) {
    const auto marker = scratch() / "ended";
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        runProcess(host(), backend().commandSleepingThenTouching(3000, marker), ShowHidden, false);
    EXPECT_EQ(result, StillActive);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms) << "returns after about 100 ms";
    EXPECT_FALSE(std::filesystem::exists(marker));
    // It goes on by itself and ends in its own time.
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(ProcessRunnerContract, WaitingPollsEvery100MillisecondsServingTheWindow) {
    const auto marker = scratch() / "ended";
    int served = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto result = runProcess(host(), backend().commandSleepingThenTouching(600, marker), ShowHidden,
                                   true, [&] { ++served; });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "returns only after the process has ended";
    EXPECT_GE(served, 4) << "the window's messages are handled at every poll";
    // Every poll but the last waits the whole 100 ms for the process: no busy loop.
    EXPECT_LE(served - 1, elapsed / 100ms);
}

TEST_F(ProcessRunnerContract, ProcessEndingWith259IsNotWaitedForForever) {
    if (const auto reason = backend().limits().exitCode259; !reason.empty())
        GTEST_SKIP() << reason;
    EXPECT_EQ(runProcess(host(), backend().commandExiting259(), ShowHidden, true), StillActive);
}

} // namespace
} // namespace relogio::services
