// Keeps the desktop of a Wine prefix in use until it is ended (scripts/test ends it with the prefix's
// server). Wine starts the desktop's process (explorer.exe) with the first program that needs a
// window, hands it that program's standard error and ends it a moment after the last program using
// the desktop has gone. Started by a test, it would hold the test's output pipe open, and CTest would
// count the test as running until every later Windows test had ended; started and ended again between
// tests, it would race with the tests that need it. Started by this program, it lives through the run
// with this program's output. Prints "ready" once the desktop is there.
#include <windows.h>

#include <cstdio>

int main() {
    // A message-only window is enough to make Wine start the desktop and wait for it.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no window: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
