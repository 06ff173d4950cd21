#include "ContractBackend.h"
#include "EmulatedHost.h"
#include "RegistryStore.h"

#include <fstream>
#include <unistd.h>

namespace relogio::platform::testing {

std::filesystem::path makeScratchFolder() {
    static int count = 0;
    auto folder = std::filesystem::temp_directory_path() /
                  ("relogio contract " + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// An emulated host in a folder of its own; its test services are shell commands over a state file.
class EmulatedContractBackend : public ContractBackend {
public:
    EmulatedContractBackend() : scratch_(makeScratchFolder()), host_(makeEmulatedHost(scratch_ / "host")) {}
    ~EmulatedContractBackend() override {
        std::error_code error;
        std::filesystem::remove_all(scratch_, error);
    }

    Host& host() override { return host_; }
    const std::filesystem::path& scratch() const override { return scratch_; }

    void importRegistry(const std::filesystem::path& file) override {
        emulated::RegistryStore store(scratch_ / "host" / "registry.reg");
        store.modify([&](emulated::RegistryTree& tree) { tree.merge(emulated::readWholeFile(file)); });
    }

    std::u16string installTestService() override { return addService("RelogioTestService", ""); }
    std::u16string installServiceWithoutStopRight() override {
        return addService("RelogioGuardedService", "stop");
    }

    std::u16string commandSleepingThenTouching(unsigned milliseconds,
                                               const std::filesystem::path& file) override {
        const std::string script =
            "sleep " + std::to_string(milliseconds / 1000.0) + "; touch " + quoted(file);
        return u"sh -c \"" + std::filesystem::path(script).u16string() + u"\"";
    }

    std::u16string rootEntry() const override { return u"/tmp"; }
    std::u16string commandExiting259() override { return {}; }

    Limits limits() const override {
        Limits limits;
        limits.exitCode259 = "a Linux process's exit code has 8 bits: no program here can end with 259";
        return limits;
    }

private:
    std::u16string addService(const std::string& name, const std::string& denied) {
        const auto state = scratch_ / (name + ".state");
        std::ofstream ini(scratch_ / "host" / "services.ini", std::ios::app);
        ini << "[" << name << "]\n"
            << "start=echo RUNNING > " << quoted(state) << "\n"
            << "stop=echo STOPPED > " << quoted(state) << "\n"
            << "state=cat " << quoted(state) << " 2>/dev/null || echo STOPPED\n";
        if (!denied.empty())
            ini << "denied=" << denied << "\n";
        ini << "\n";
        return std::filesystem::path(name).u16string();
    }

    std::filesystem::path scratch_;
    Host host_;
};

} // namespace

std::unique_ptr<ContractBackend> makeContractBackend() {
    return std::make_unique<EmulatedContractBackend>();
}

} // namespace relogio::platform::testing
