// Emulated hosts for tests, with parts of the test's own put in place.
#pragma once

// Plain C++ over the platform layer only: the platform's tests include it too.

#include "EmulatedHost.h"
#include "Host.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace relogio::testing {

/// An emulated host in `folder` with parts of the test's own: `replace(base, parts)` is given the plain
/// emulated host and its parts, each sharing the ownership of that host (which owns the part itself),
/// and puts its own in place of some of them.
template <typename Replace>
platform::Host emulatedHostWith(const std::filesystem::path& folder, Replace&& replace) {
    auto base = std::make_shared<platform::Host>(platform::makeEmulatedHost(folder));
    auto share = [&](auto& part) {
        return std::shared_ptr<std::remove_reference_t<decltype(part)>>(base, &part);
    };
    platform::Host::Parts parts;
    parts.registry = share(base->registry());
    parts.clock = share(base->clock());
    parts.services = share(base->services());
    parts.processes = share(base->processes());
    parts.privileges = share(base->privileges());
    parts.errors = share(base->errors());
    parts.environment = share(base->environment());
    parts.paths = share(base->paths());
    parts.sleeper = share(base->sleeper());
    parts.files = share(base->files());
    replace(base, parts);
    return platform::Host(std::move(parts));
}

/// An emulated host in `folder` whose program file is `programFile`, so that the program's folder (and
/// the config.ini in it) can be a test's own folder.
inline platform::Host emulatedHostWithProgramFile(const std::filesystem::path& folder,
                                                  const std::filesystem::path& programFile) {
    class ProgramPaths : public platform::Paths {
    public:
        ProgramPaths(std::shared_ptr<platform::Host> base, std::u16string file)
            : base_(std::move(base)), file_(std::move(file)) {}
        std::u16string programFilePath() override { return file_; }
        std::optional<std::u16string> shortPathName(const std::u16string& path) override {
            return base_->paths().shortPathName(path);
        }
        char16_t delimiter() override { return base_->paths().delimiter(); }
        std::u16string temporaryFolder() override { return base_->paths().temporaryFolder(); }

    private:
        std::shared_ptr<platform::Host> base_;
        std::u16string file_;
    };
    return emulatedHostWith(folder,
                            [&](const std::shared_ptr<platform::Host>& base, platform::Host::Parts& parts) {
                                parts.paths = std::make_shared<ProgramPaths>(base, programFile.u16string());
                            });
}

} // namespace relogio::testing
