// The Win32 access token and privilege lookup.
#include "Handles.h"
#include "Win32Parts.h"

namespace relogio::platform::win32 {
namespace {

class Token : public TokenHandle {
public:
    explicit Token(UniqueKernelHandle token) : token_(std::move(token)) {}

    // Asks for one privilege with the given attributes; the previous state goes into a buffer
    // sized for one entry and is dropped. True means the call ran: when the token does not hold
    // the privilege it still succeeds and the last error is ERROR_NOT_ALL_ASSIGNED.
    bool adjustPrivilege(const Luid& privilege, std::uint32_t attributes) override {
        TOKEN_PRIVILEGES wanted{};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Luid.LowPart = privilege.lowPart;
        wanted.Privileges[0].Luid.HighPart = privilege.highPart;
        wanted.Privileges[0].Attributes = attributes;
        TOKEN_PRIVILEGES previous{};
        DWORD previousLength = 0;
        return AdjustTokenPrivileges(token_.get(), FALSE, &wanted, sizeof previous, &previous,
                                     &previousLength) != FALSE;
    }

private:
    UniqueKernelHandle token_;
};

class Win32Privileges : public Privileges {
public:
    std::unique_ptr<TokenHandle> openProcessToken(std::uint32_t access) override {
        HANDLE token = nullptr;
        // GetCurrentProcess returns a pseudo-handle that needs no closing; only the token handle
        // is owned. On failure the last error is OpenProcessToken's.
        if (!OpenProcessToken(GetCurrentProcess(), access, &token))
            return nullptr;
        return std::make_unique<Token>(UniqueKernelHandle(token));
    }

    bool lookupPrivilegeValue(const std::u16string& name, Luid& privilege) override {
        LUID luid{};
        // A null system name looks the privilege up on the local machine.
        if (!LookupPrivilegeValueW(nullptr, wide(name), &luid))
            return false;
        privilege = {luid.LowPart, luid.HighPart};
        return true;
    }
};

} // namespace

std::shared_ptr<Privileges> makePrivileges() {
    return std::make_shared<Win32Privileges>();
}

} // namespace relogio::platform::win32
