#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "win32/tests/client/check.h"

// The host kit as the tests reach it: its record, its controls in a panel, its bar's keys.
namespace wine_test {

// The kit's record in its folder, one entry a line.
std::vector<std::wstring> kitRecord(const std::wstring& kitFolder);

// The kit's three controls' windows in a panel's window, where they are there.
struct KitWindows {
    HWND header = nullptr, footer = nullptr, heading = nullptr;
};
KitWindows kitWindowsIn(HWND panel);

// A kit control's dispatch interface: the control its host window (the kit window's parent) holds.
IDispatch* dispatchOf(HWND kitWindow);

// Presses or lets go of a key of the kit's bar with the mouse, in the middle of the key.
void mouse(HWND bar, int key, bool down);

// Runs the message loop until done says so, at most ten seconds.
template <class Done>
bool pumpUntil(Done done) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        pumpMessages(20);
    }
    return true;
}

}  // namespace wine_test
