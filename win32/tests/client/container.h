#pragma once

#include <windows.h>
#include <oleidl.h>

#include <string>

// The control in Wine's ATL container, as a host application places it.
namespace wine_test {

// A placed control: the host's window, the container's site, the control and its window.
struct Placed {
    HWND host = nullptr;
    IUnknown* container = nullptr;
    IUnknown* control = nullptr;
    HWND panel = nullptr;

    explicit operator bool() const { return control != nullptr; }
};

// True once the container is loaded and initialised; checks and says so when it is not.
bool containerReady();
// Creates a visible top-level host window of the size and places the control in it by ProgID.
Placed place(int width, int height);
// Releases the control and the container and destroys the host window.
void remove(Placed& placed);

// The control that the container holds in a window the system's control host made.
IUnknown* hostedControl(HWND hostWindow);

// Where a child window lies in the panel's client area.
RECT rectIn(HWND child, HWND panel);

}  // namespace wine_test
