/*
 * Counts the outcome of each check in two process-wide counters and turns them into the exit code,
 * with text helpers for the messages. The counters are plain integers, so checks belong on one
 * thread.
 */
#include "win32/tests/client/check.h"

#include <objbase.h>

#include <cstdio>

namespace wine_test {

namespace {
int passed = 0;
int failed = 0;
}  // namespace

void check(bool ok, const std::string& what) {
    std::printf("%s - %s\n", ok ? "ok" : "FAILED", what.c_str());
    // Flushed at once, so the line survives if the next step crashes the process.
    std::fflush(stdout);
    ++(ok ? passed : failed);
}

void fail(const std::string& what) { check(false, what); }

int summary() {
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // A run without a single check counts as a failure too.
    return failed == 0 && passed > 0 ? 0 : 1;
}

std::string text(const GUID& guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    return narrow(buffer);
}

// The measured length includes the terminator: "abc" measures 4 and gives a string of 3. A failed
// conversion measures 0 and gives an empty string.
std::string narrow(const wchar_t* text) {
    if (text == nullptr) return "(null)";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

std::string hex(long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(value));
    return buffer;
}

void pumpMessages(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace wine_test
