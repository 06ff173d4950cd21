// A Windows service for the service-control tests, and a small program for the process tests.
//   relogio_test_service --service NAME     runs as the service NAME: starts with check points
//                                           1, 2, 3 and then runs until it is told to stop
//   relogio_test_service --service NAME --no-stop   the same, but accepts no stop and ends by
//                                           itself after ten seconds
//   relogio_test_service --sleep MS [--touch FILE]   sleeps, then creates FILE
//   relogio_test_service --startup          exits with a code telling how it was started: the
//                                           window show value in the low 16 bits, 0x10000 when
//                                           the show value was given (STARTF_USESHOWWINDOW),
//                                           0x20000 when it has a console of its own
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;
std::wstring serviceName;
bool acceptsStop = true;

void report(DWORD state, DWORD checkPoint) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING && acceptsStop ? SERVICE_ACCEPT_STOP : 0;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ? 1000 : 0;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
    if (code == SERVICE_CONTROL_STOP) {
        report(SERVICE_STOP_PENDING, 1);
        SetEvent(stopRequested);
        return NO_ERROR;
    }
    return code == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI serviceMain(DWORD, LPWSTR* argv) {
    statusHandle = RegisterServiceCtrlHandlerExW(argv[0], control, nullptr);
    stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A start that takes a few steps, as a database server's does.
    for (DWORD checkPoint = 1; checkPoint <= 3; ++checkPoint) {
        report(SERVICE_START_PENDING, checkPoint);
        Sleep(100);
    }
    report(SERVICE_RUNNING, 0);
    WaitForSingleObject(stopRequested, acceptsStop ? INFINITE : 10000);
    report(SERVICE_STOPPED, 0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wcscmp(argv[1], L"--service") == 0) {
        serviceName = argv[2];
        acceptsStop = !(argc >= 4 && std::wcscmp(argv[3], L"--no-stop") == 0);
        SERVICE_TABLE_ENTRYW table[] = {{serviceName.data(), serviceMain}, {nullptr, nullptr}};
        return StartServiceCtrlDispatcherW(table) ? 0 : static_cast<int>(GetLastError());
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"--sleep") == 0) {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        if (argc >= 5 && std::wcscmp(argv[3], L"--touch") == 0) {
            HANDLE file = CreateFileW(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                return 1;
            CloseHandle(file);
        }
        return 0;
    }
    if (argc >= 2 && std::wcscmp(argv[1], L"--startup") == 0) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        GetStartupInfoW(&startup);
        // A console made for this process alone lists this process only; an inherited one lists
        // its parent too, and without one the list is empty.
        DWORD attached[4];
        const bool ownConsole = GetConsoleProcessList(attached, 4) == 1;
        return static_cast<int>((startup.dwFlags & STARTF_USESHOWWINDOW ? 0x10000 : 0) |
                                (ownConsole ? 0x20000 : 0) | startup.wShowWindow);
    }
    return 2;
}
