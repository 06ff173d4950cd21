// The sanitizers' settings for the test programs, compiled in: CTest runs each discovered test with
// a one-variable environment, and the sanitizers read their settings before main. Included by the
// file holding main, once per program, so that the linker keeps it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() {
    return "suppressions=" RELOGIO_LSAN_SUPPRESSIONS;
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
#endif
