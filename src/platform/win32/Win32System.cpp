// The Win32 error texts, environment, paths and sleeper.
#include "Handles.h"
#include "Win32Parts.h"

#include <string>
#include <vector>

namespace relogio::platform::win32 {
namespace {

class Win32SystemErrors : public SystemErrors {
public:
    std::uint32_t lastError() override { return GetLastError(); }

    std::u16string errorText(std::uint32_t code) override {
        wchar_t* buffer = nullptr;
        // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the function allocate the text and store its
        // address through the buffer argument, hence the cast of &buffer and the LocalFree;
        // language 0 takes the default lookup order, and inserts such as %1 stay as they are.
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::u16string text = length ? fromWide(buffer, length) : std::u16string();
        if (buffer)
            LocalFree(buffer);
        // System texts end in a line break, so "Access is denied.\r\n" becomes "Access is
        // denied.".
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
            text.pop_back();
        // A message nobody can read is worse than a number.
        if (text.empty()) {
            // An unknown code such as 12345 becomes "System error 12345".
            const std::string digits = std::to_string(code);
            text = u"System error " + std::u16string(digits.begin(), digits.end());
        }
        return text;
    }
};

class Win32Environment : public Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) override {
        std::vector<wchar_t> value(256);
        for (;;) {
            // Cleared first so that a length of 0 with no error means the variable is set but
            // empty, which gives an empty string rather than nothing.
            SetLastError(ERROR_SUCCESS);
            const DWORD length =
                GetEnvironmentVariableW(wide(name), value.data(), static_cast<DWORD>(value.size()));
            if (length == 0) {
                if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                    return std::nullopt;
                return std::u16string();
            }
            if (length < value.size())
                return fromWide(value.data(), length);
            // A buffer too small makes the call return the size needed with the terminator: a
            // 300-character value in 256 units returns 301, the buffer grows to 301 and the next
            // call returns 300.
            value.resize(length);
        }
    }
};

class Win32Paths : public Paths {
public:
    std::u16string programFilePath() override {
        std::vector<wchar_t> path(MAX_PATH);
        for (;;) {
            // A full buffer means the name may be cut short, so the buffer doubles and the call
            // repeats; a failure returns 0 and so an empty string.
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size())
                return fromWide(path.data(), length);
            path.resize(path.size() * 2);
        }
    }

    std::optional<std::u16string> shortPathName(const std::u16string& path) override {
        std::vector<wchar_t> shortPath(MAX_PATH);
        for (;;) {
            const DWORD length =
                GetShortPathNameW(wide(path), shortPath.data(), static_cast<DWORD>(shortPath.size()));
            if (length == 0)
                return std::nullopt;
            if (length < shortPath.size())
                return fromWide(shortPath.data(), length);
            // As with environment variables, a buffer too small returns the size needed with its
            // terminator; 0 means failure, such as a path that does not exist.
            shortPath.resize(length);
        }
    }

    char16_t delimiter() override { return u'\\'; }

    std::u16string temporaryFolder() override {
        // MAX_PATH + 1 is the longest answer the function gives.
        wchar_t folder[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
        // A length over MAX_PATH is the size needed; that and failure both give an empty string.
        if (length == 0 || length > MAX_PATH)
            return {};
        return fromWide(folder, length);
    }
};

class Win32Sleeper : public Sleeper {
public:
    void sleep(std::uint32_t milliseconds) override { Sleep(milliseconds); }
};

} // namespace

std::shared_ptr<SystemErrors> makeSystemErrors() {
    return std::make_shared<Win32SystemErrors>();
}
std::shared_ptr<Environment> makeEnvironment() {
    return std::make_shared<Win32Environment>();
}
std::shared_ptr<Paths> makePaths() {
    return std::make_shared<Win32Paths>();
}
std::shared_ptr<Sleeper> makeSleeper() {
    return std::make_shared<Win32Sleeper>();
}

} // namespace relogio::platform::win32
