// File helpers for tests: write bytes, read them back.
#pragma once

// Plain C++ only: the Windows tree's tests under Wine include it too.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace relogio::testing {

/// Writes the bytes as the whole content of the file, creating or emptying it first.
inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The whole content of the file, byte for byte; empty when it cannot be read.
inline std::string readBack(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace relogio::testing
