#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relogio::platform::emulated {

/// Runs a command with /bin/sh and waits for it; answers its exit code (128 + signal when killed),
/// or nothing when it could not be started. With output, collects what it prints on stdout;
/// without, that goes nowhere. The command gets this process's environment with the given
/// "NAME=value" entries added or put in place of the same names.
std::optional<int> runShell(const std::string& command, std::string* output = nullptr,
                            const std::vector<std::string>& environment = {});

/// Splits a Windows command line into its words, by the rules of the C runtime and CommandLineToArgvW.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

} // namespace relogio::platform::emulated
