// The fixture of the contract tests, which run against the emulated host on Linux and against the Win32
// host under Wine: the platform's own (tests/platform) and the service routines' (tests/services/system).
#pragma once

#include "ContractBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace relogio::platform::testing {

// Sleeps a little for real, whatever it is asked, and keeps what it was asked: real services
// still get time to move, and a test can tell whether a routine waited at all.
class ShortSleeper : public Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override {
        asked.push_back(milliseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::uint32_t> asked;
};

class HostContract : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = makeContractBackend();
        sleeper_ = std::make_shared<ShortSleeper>();
        host().setSleeper(sleeper_);
    }

    Host& host() { return backend_->host(); }
    ContractBackend& backend() { return *backend_; }
    std::vector<std::uint32_t>& sleeps() { return sleeper_->asked; }
    std::filesystem::path scratch() { return backend_->scratch(); }

private:
    std::unique_ptr<ContractBackend> backend_;
    std::shared_ptr<ShortSleeper> sleeper_;
};

} // namespace relogio::platform::testing
