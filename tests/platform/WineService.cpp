// A Windows service whose start and stop are done on the Linux side, for the end-to-end test of
// relogio.exe under Wine: a Windows program cannot run the database's pg_ctl itself (it must run as
// the Unix user postgres, and Wine gives a Windows program no wait on a Unix process), so this
// service hands each request to the test through files in a folder both sides see (Z: is /).
//
//   relogio_wine_service --service NAME --requests FOLDER [--refuse-stop]
//       runs as the service NAME. A start or stop request writes FOLDER\NAME.request ("start" or
//       "stop", put there whole by a rename) and waits for FOLDER\NAME.answer (the exit code of the
//       command the test ran), reporting the pending state with a rising check point meanwhile, as a
//       database server's service does; a start that failed ends the service stopped with the code.
//       With --refuse-stop the service never accepts a stop, as one the user has no right to stop.
//   relogio_wine_service --zone
//       prints what Wine makes of the machine's zone and what it refuses of the zone and clock calls
//       that relogio.exe makes, one "name: outcome" line each.
//
// Files, not a named pipe: either side may be gone or late (the test ends, the service is killed with
// the prefix), and a pipe's open blocks until the other side comes, where a file waits for nobody.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;
std::wstring serviceName;
std::wstring requests;
bool refuseStop = false;

void report(DWORD state, DWORD checkPoint, DWORD exitCode = NO_ERROR) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING && !refuseStop ? SERVICE_ACCEPT_STOP : 0;
    status.dwWin32ExitCode = exitCode;
    status.dwServiceSpecificExitCode = exitCode == ERROR_SERVICE_SPECIFIC_ERROR ? 1 : 0;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ? 2000 : 0;
    SetServiceStatus(statusHandle, &status);
}

std::wstring inFolder(const wchar_t* suffix) {
    return requests + L"\\" + serviceName + suffix;
}

bool writeWhole(const std::wstring& path, const char* text) {
    const std::wstring partial = path + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// Asks the Linux side to run the service's command for `verb` and waits for its exit code, raising the
// check point of `pending` every half second. Nobody answering within two minutes counts as a failure.
DWORD ask(const char* verb, DWORD pending) {
    const std::wstring answer = inFolder(L".answer");
    DeleteFileW(answer.c_str());
    if (!writeWhole(inFolder(L".request"), verb))
        return GetLastError();
    DWORD checkPoint = 1;
    report(pending, checkPoint);
    for (int waited = 0; waited < 120000; waited += 100) {
        HANDLE file = CreateFileW(answer.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char text[16] = {};
            DWORD read = 0;
            ReadFile(file, text, sizeof text - 1, &read, nullptr);
            CloseHandle(file);
            DeleteFileW(answer.c_str());
            return std::strtoul(text, nullptr, 10) == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
        }
        Sleep(100);
        if (waited % 500 == 400)
            report(pending, ++checkPoint);
    }
    return ERROR_TIMEOUT;
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
    if (code == SERVICE_CONTROL_STOP && !refuseStop) {
        SetEvent(stopRequested);
        return NO_ERROR;
    }
    return code == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI serviceMain(DWORD, LPWSTR* argv) {
    statusHandle = RegisterServiceCtrlHandlerExW(argv[0], control, nullptr);
    stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const DWORD started = ask("start", SERVICE_START_PENDING);
    if (started != NO_ERROR) {
        report(SERVICE_STOPPED, 0, started);
        return;
    }
    for (;;) {
        report(SERVICE_RUNNING, 0);
        WaitForSingleObject(stopRequested, INFINITE);
        ResetEvent(stopRequested);
        // A stop that failed leaves the server running, and the service says so.
        if (ask("stop", SERVICE_STOP_PENDING) == NO_ERROR)
            break;
    }
    report(SERVICE_STOPPED, 0);
}

// What Wine makes of the machine's zone, and which zone and clock calls of the adjustment it refuses.
int zone() {
    DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
    const DWORD id = GetDynamicTimeZoneInformation(&dynamic);
    std::wprintf(L"zone: bias %ld, key name \"%ls\", standard name \"%ls\", id %lu\n", dynamic.Bias,
                 dynamic.TimeZoneKeyName, dynamic.StandardName, id);
    TIME_ZONE_INFORMATION same{};
    GetTimeZoneInformation(&same);
    same.StandardDate = SYSTEMTIME{};
    same.DaylightDate = SYSTEMTIME{};
    SetLastError(0);
    if (SetTimeZoneInformation(&same))
        std::wprintf(L"SetTimeZoneInformation: accepted\n");
    else
        std::wprintf(L"SetTimeZoneInformation: refused, error %lu\n", GetLastError());
    const bool dynamicCall =
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDynamicTimeZoneInformation") != nullptr;
    std::wprintf(L"SetDynamicTimeZoneInformation: %ls\n", dynamicCall ? L"exported" : L"not exported");
    for (const wchar_t* privilege : {L"SeTimeZonePrivilege", L"SeSystemtimePrivilege"}) {
        LUID luid{};
        if (LookupPrivilegeValueW(nullptr, privilege, &luid))
            std::wprintf(L"%ls: known\n", privilege);
        else
            std::wprintf(L"%ls: unknown, error %lu\n", privilege, GetLastError());
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wcscmp(argv[1], L"--zone") == 0)
        return zone();
    if (argc >= 5 && std::wcscmp(argv[1], L"--service") == 0 && std::wcscmp(argv[3], L"--requests") == 0) {
        serviceName = argv[2];
        requests = argv[4];
        refuseStop = argc >= 6 && std::wcscmp(argv[5], L"--refuse-stop") == 0;
        SERVICE_TABLE_ENTRYW table[] = {{serviceName.data(), serviceMain}, {nullptr, nullptr}};
        return StartServiceCtrlDispatcherW(table) ? 0 : static_cast<int>(GetLastError());
    }
    std::fwprintf(stderr, L"usage: relogio_wine_service --service NAME --requests FOLDER [--refuse-stop] | --zone\n");
    return 2;
}
