// Shell commands run with a time limit and an environment of their own, killed with their group.
#include "Shell.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs a command through /bin/sh -c as a child in a process group of its own. Its stdin comes from
// /dev/null, its stdout goes to a pipe or to /dev/null, and its stderr goes to an optional log
// file. The parent checks on the child every five milliseconds and drains the pipe so the child
// never blocks on it. If a time limit is set and passes, the parent kills the whole group and
// reaps the child. splitCommandLine separately breaks a command line into words, following double
// quotes and the backslashes before them.
extern char** environ;

namespace relogio::platform::emulated {

namespace {

// The environment as the command gets it, copied now: the caller's may change while the command runs.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view current(*variable);
        // An inherited variable is dropped when an entry starts with the same name followed by the
        // equals sign, so FOO=1 replaces FOO but not FOOBAR. The entries are then added after the
        // inherited variables.
        const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            const auto name = entry.substr(0, entry.find('=') + 1);
            return current.substr(0, name.size()) == name;
        });
        if (!replaced)
            result.emplace_back(current);
    }
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

// Reads what the pipe holds now, keeping of it only the first line, cut at OutputLimit bytes; the rest is
// read and dropped, so that a command printing without end neither stalls on a full pipe nor grows this
// process. False once the writing end is closed.
bool drain(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        // The read end is nonblocking, so the loop runs until the pipe is empty (EAGAIN, true),
        // closed (0, false) or failing in some other way (false); EINTR just reads again.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (output.size() < OutputLimit && output.find('\n') == std::string::npos) {
                std::string_view chunk(buffer, static_cast<std::size_t>(n));
                // Keeps the chunk up to and including its first newline. Without a newline, min
                // picks size - 1, so adding one keeps the whole chunk. Once output holds a newline
                // or reaches OutputLimit, further data is discarded.
                chunk = chunk.substr(0, std::min(chunk.find('\n'), chunk.size() - 1) + 1);
                output.append(chunk.substr(0, OutputLimit - output.size()));
            }
        } else if (n == 0)
            return false;
        else if (errno != EINTR)
            return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

} // namespace

// A normal exit gives its status. Death by a signal gives 128 plus the signal number, as shells
// report it, so SIGKILL (9) gives 137.
int exitCodeOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// If the pipe cannot be created or the spawn fails, the outcome is returned as default-constructed
// and nothing runs.
ShellOutcome runShell(const std::string& command, std::string* output, const ShellOptions& options) {
    ShellOutcome outcome;
    int pipeEnds[2] = {-1, -1};
    if (output) {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return outcome;
        ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    }
    // The log is opened for appending and created if needed. If it cannot be opened, stderr goes
    // to /dev/null.
    const int errorLog = options.errorLog.empty() ? -1
                                                  : ::open(options.errorLog.c_str(),
                                                           O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorLog >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorLog, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that a command past its time is ended with whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Group 0 makes the child's pid its group id, which is what kill(-pid) below relies on. The
    // empty signal mask keeps the child from inheriting signals blocked in this thread.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    // variables points into these strings, so they must stay alive until posix_spawn returns.
    const auto environment = environmentWith(options.environment);
    std::vector<char*> variables;
    for (const auto& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), variables.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (errorLog >= 0)
        ::close(errorLog);
    // The parent closes its copy of the write end, so the read end reports end of file once the
    // child and everything it started have closed theirs.
    if (output)
        ::close(pipeEnds[1]);
    if (spawned != 0) {
        if (output)
            ::close(pipeEnds[0]);
        return outcome;
    }

    // A zero time limit means no limit, because the deadline check below is skipped.
    const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    bool pipeOpen = output != nullptr;
    int status = 0;
    for (;;) {
        if (pipeOpen)
            pipeOpen = drain(pipeEnds[0], *output);
        pid_t ended;
        // With WNOHANG, waitpid returns 0 while the child is still running.
        while ((ended = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (ended == pid) {
            if (pipeOpen)
                drain(pipeEnds[0], *output); // what it wrote before it ended; not what its children write
            outcome.end = ShellOutcome::End::Exited;
            outcome.exitCode = exitCodeOf(status);
            break;
        }
        // Any other waitpid failure is reported as NotStarted.
        if (ended < 0) {
            outcome.end = ShellOutcome::End::NotStarted;
            break;
        }
        if (options.timeLimit.count() > 0 && std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            outcome.end = ShellOutcome::End::TimedOut;
            break;
        }
        // Waits up to 5 ms for output, or sleeps 5 ms, which bounds how late the exit and the
        // deadline are noticed.
        if (pipeOpen) {
            pollfd readable{pipeEnds[0], POLLIN, 0};
            ::poll(&readable, 1, 5);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (output)
        ::close(pipeEnds[0]);
    return outcome;
}

// Words are split at spaces or tabs outside quotes. A quote switches quoting on or off and is not
// kept, so a "b c" d gives a, b c and d, and "" alone gives an empty word. Inside quotes, two
// quotes in a row give one literal quote.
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
                    // An even number of backslashes before a quote gives half as many, and the
                    // quote then switches quoting. An odd number also gives half (rounded down)
                    // plus a literal quote, so three backslashes and a quote give one backslash
                    // and a quote.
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
