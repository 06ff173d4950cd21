// The emulated host's error texts, environment, paths and sleeper.
#include "EmulatedParts.h"
#include "LastError.h"
#include "Text.h"

#include <cstdlib>
#include <thread>

namespace relogio::platform::emulated {
namespace {

// Windows' own English texts, so that messages read as they would on the real system.
const std::pair<std::uint32_t, const char16_t*> ErrorTexts[] = {
    {0, u"The operation completed successfully."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {5, u"Access is denied."},
    {19, u"The media is write protected."},
    {80, u"The file exists."},
    {87, u"The parameter is incorrect."},
    {112, u"There is not enough space on the disk."},
    {120, u"This function is not supported on this system."},
    {193, u"%1 is not a valid Win32 application."},
    {206, u"The filename or extension is too long."},
    {1052, u"The requested control is not valid for this service."},
    {1053, u"The service did not respond to the start or control request in a timely fashion."},
    {1056, u"An instance of the service is already running."},
    {1060, u"The specified service does not exist as an installed service."},
    {1061, u"The service cannot accept control messages at this time."},
    {1062, u"The service has not been started."},
    {1067, u"The process terminated unexpectedly."},
    {1300, u"Not all privileges or groups referenced are assigned to the caller."},
    {1313, u"A specified privilege does not exist."},
    {1314, u"A required privilege is not held by the client."},
    {1722, u"The RPC server is unavailable."},
};

// Reports errors the way the Windows API does: the code comes from the calling thread's last
// error, and its text comes from the table above.
class EmulatedSystemErrors : public SystemErrors {
public:
    // Reads the calling thread's own slot, so a code set on one thread is never seen by another.
    std::uint32_t lastError() override { return emulated::lastError(); }

    // Searches the table in order for an exact match. An unlisted code gets a generic text with
    // its decimal number, e.g. code 1234 gives "System error 1234".
    std::u16string errorText(std::uint32_t code) override {
        for (const auto& [known, text] : ErrorTexts)
            if (known == code)
                return text;
        // The digits are ASCII, so widening each char to char16_t one at a time gives the exact
        // UTF-16 text.
        const std::string digits = std::to_string(code);
        return u"System error " + std::u16string(digits.begin(), digits.end());
    }
};

class EmulatedEnvironment : public Environment {
public:
    // The name is converted to UTF-8 and looked up in the process environment. An unset variable
    // gives nullopt, while a variable that is set but empty gives an empty string.
    std::optional<std::u16string> variable(const std::u16string& name) override {
        const char* value = std::getenv(toUtf8(name).c_str());
        if (!value)
            return std::nullopt;
        return fromUtf8(value);
    }
};

class EmulatedPaths : public Paths {
public:
    std::u16string programFilePath() override {
        std::error_code error;
        // The error_code overload yields an empty path instead of throwing when the link cannot be
        // read, so the answer is then an empty string.
        return fromUtf8(std::filesystem::read_symlink("/proc/self/exe", error).string());
    }

    // Linux volumes keep no 8.3 names, and Windows answers the long path on such volumes.
    std::optional<std::u16string> shortPathName(const std::u16string& path) override {
        const std::filesystem::path file = toUtf8(path);
        std::error_code error;
        // The error is chosen as Windows would choose it. "/etc/none.conf" under an existing /etc
        // gives FileNotFound, and "/nope/x" gives PathNotFound. A bare name such as "x" has an
        // empty parent, which counts as an existing folder and so also gives FileNotFound.
        if (path.empty() || !std::filesystem::exists(file, error)) {
            const auto parent = file.parent_path();
            setLastError(parent.empty() || std::filesystem::is_directory(parent, error)
                             ? error::FileNotFound
                             : error::PathNotFound);
            return std::nullopt;
        }
        // Success is set explicitly so that a caller reading lastError after this call never sees
        // an earlier failure.
        setLastError(error::Success);
        return path;
    }

    char16_t delimiter() override { return u'/'; }

    // TMPDIR's folder, as the C library's own temporary files use it.
    std::u16string temporaryFolder() override {
        std::error_code error;
        std::u16string folder = fromUtf8(std::filesystem::temp_directory_path(error).string());
        // Falls back to "/tmp" when the library reports an error or an empty path. After this,
        // folder is never empty, so back() below is valid.
        if (error || folder.empty())
            folder = u"/tmp";
        // Callers can append a file name directly, because the folder always ends in a slash:
        // "/var/tmp" becomes "/var/tmp/".
        if (folder.back() != u'/')
            folder += u'/';
        return folder;
    }
};

class RealSleeper : public Sleeper {
public:
    // Blocks only the calling thread. The largest value, 4294967295 ms, is about 49.7 days.
    void sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

// Each factory returns a new object. Errors still share state through the per-thread last error.
std::shared_ptr<SystemErrors> makeSystemErrors() {
    return std::make_shared<EmulatedSystemErrors>();
}
std::shared_ptr<Environment> makeEnvironment() {
    return std::make_shared<EmulatedEnvironment>();
}
std::shared_ptr<Paths> makePaths() {
    return std::make_shared<EmulatedPaths>();
}
std::shared_ptr<Sleeper> makeSleeper() {
    return std::make_shared<RealSleeper>();
}

} // namespace relogio::platform::emulated
