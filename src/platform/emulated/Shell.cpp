#include "Shell.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace relogio::platform::emulated {

namespace {

std::vector<char*> environmentWith(const std::vector<std::string>& entries) {
    std::vector<char*> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view current(*variable);
        const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            const auto name = entry.substr(0, entry.find('=') + 1);
            return current.substr(0, name.size()) == name;
        });
        if (!replaced)
            result.push_back(*variable);
    }
    for (const auto& entry : entries)
        result.push_back(const_cast<char*>(entry.c_str()));
    result.push_back(nullptr);
    return result;
}

} // namespace

std::optional<int> runShell(const std::string& command, std::string* output,
                            const std::vector<std::string>& environment) {
    int pipeEnds[2] = {-1, -1};
    if (output && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    auto variables = environmentWith(environment);
    const int spawned =
        ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output)
        ::close(pipeEnds[1]);
    if (spawned != 0) {
        if (output)
            ::close(pipeEnds[0]);
        return std::nullopt;
    }
    if (output) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n > 0)
                output->append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        ::close(pipeEnds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            break;
        std::u16string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
            if (line[i] == u'\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                // Backslashes are literal unless they stand before a quote.
                if (i < line.size() && line[i] == u'"') {
                    word.append(slashes / 2, u'\\');
                    if (slashes % 2) {
                        word.push_back(u'"');
                        ++i;
                    }
                } else {
                    word.append(slashes, u'\\');
                }
            } else if (line[i] == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    word.push_back(u'"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word.push_back(line[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace relogio::platform::emulated
