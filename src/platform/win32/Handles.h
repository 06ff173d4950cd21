// RAII owners of Win32 handles (kernel, registry, service), each closed exactly once.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace relogio::platform::win32 {

/// One owner for one Win32 handle: closed exactly once, when the owner goes.
template <typename Handle, BOOL(WINAPI* Close)(Handle), Handle Invalid> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Invalid);
        }
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Invalid; }
    void reset() {
        if (handle_ != Invalid) {
            // Closing must not disturb the error that the caller is about to read.
            const DWORD error = GetLastError();
            Close(handle_);
            SetLastError(error);
            handle_ = Invalid;
        }
    }

private:
    Handle handle_ = Invalid;
};

inline BOOL WINAPI closeKey(HKEY key) {
    return RegCloseKey(key) == ERROR_SUCCESS;
}

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle, nullptr>;
using UniqueServiceHandle = UniqueHandle<SC_HANDLE, CloseServiceHandle, nullptr>;
using UniqueKey = UniqueHandle<HKEY, closeKey, nullptr>;

inline const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline std::u16string fromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
inline std::u16string fromWide(const wchar_t* text) {
    return fromWide(text, wcslen(text));
}

} // namespace relogio::platform::win32
