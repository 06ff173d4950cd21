// The registry script that switches off automatic daylight saving and time synchronisation.
#pragma once

#include <string_view>

namespace relogio::services {

/// The registry script that the adjustment command writes and runs, byte for byte (note the blank that
/// ends its second line): it switches off the machine's automatic daylight saving and time
/// synchronisation. Qt-free, so that the process runner's contract tests run this very script under Wine.
inline constexpr std::string_view TimeSyncScript =
    "cd \\\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v "
    "DynamicDaylightTimeDisabled /t REG_SZ /d \"1\" /f \r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation\" /v "
    "DisableAutoDaylightTimeSet /t REG_SZ /d \"1\" /f\r\n"
    "reg add \"HKLM\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters\" /v Type /t REG_SZ /d "
    "\"NoSync\" /f\r\n"
    "REG delete \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /v 0 /t REG_SZ "
    "/d \"0\" /f\r\n"
    "REG add \"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\DateTime\\Servers\" /t REG_SZ /d "
    "\"0\" /f\r\n";

} // namespace relogio::services
