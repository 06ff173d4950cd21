// The contract tests' backend on the emulated host, for Linux.
#include "ContractBackend.h"
#include "EmulatedHost.h"
#include "FileIo.h"
#include "RegistryStore.h"
#include "TestHost.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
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

const std::u16string Exit259Command = u"relogio-process-ending-with-259";

// A process that ends with 259, Windows' STILL_ACTIVE: no Linux program can, so this backend hands out a
// process handle of its own for it, whose wait tells the end at the third call. A runner that took the
// exit code for the end would wait on it for ever: once waited on long after its end, it raises instead.
class ProcessEnding259 : public ProcessHandle {
public:
    WaitResult wait(std::uint32_t milliseconds) override {
        ++waits_;
        if (waits_ < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(milliseconds, 10)));
            return WaitResult::TimedOut;
        }
        if (waits_ > 20)
            throw std::logic_error("the process was waited on long after the wait said it had ended");
        return WaitResult::Ended;
    }
    bool exitCode(std::uint32_t& code) override {
        code = StillActive;
        return true;
    }

private:
    int waits_ = 0;
};

class ProcessesWith259 : public Processes {
public:
    explicit ProcessesWith259(std::shared_ptr<Host> base) : base_(std::move(base)) {}
    ProcessCreation create(const std::u16string& commandLine, std::uint16_t show,
                           std::uint32_t flags) override {
        if (commandLine != Exit259Command)
            return base_->processes().create(commandLine, show, flags);
        ProcessCreation creation;
        creation.process = std::make_unique<ProcessEnding259>();
        return creation;
    }
    std::uint32_t currentProcessId() override { return base_->processes().currentProcessId(); }
    bool processRunning(std::uint32_t id) override { return base_->processes().processRunning(id); }
    std::optional<std::uint64_t> processStartTime(std::uint32_t id) override {
        return base_->processes().processStartTime(id);
    }

private:
    std::shared_ptr<Host> base_;
};

// The emulated host of the folder, with the process of exit code 259 added to its processes.
Host emulatedHostWith259(const std::filesystem::path& folder) {
    return relogio::testing::emulatedHostWith(folder,
                                              [](const std::shared_ptr<Host>& base, Host::Parts& parts) {
                                                  parts.processes = std::make_shared<ProcessesWith259>(base);
                                              });
}

// An emulated host in a folder of its own; its test services are shell commands over a state file.
class EmulatedContractBackend : public ContractBackend {
public:
    EmulatedContractBackend()
        : scratch_(makeScratchFolder()), host_(emulatedHostWith259(scratch_ / "host")) {}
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
    std::u16string commandExiting259() override { return Exit259Command; }

    Limits limits() const override { return {}; }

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
