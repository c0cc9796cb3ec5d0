/*
 * Creates child windows whose messages are handed to a C++ object. The owner's address travels as
 * the creation parameter, is stored in the window's user data on WM_NCCREATE and is read back for
 * each message. Window classes are registered on demand and remembered by name, so that they can
 * be removed together once their windows are gone.
 */
#include "win32/kit/stand_in.h"

#include <string>

#include "win32/com/module_state.h"

namespace sorvanel::kit {

namespace {

std::vector<std::wstring> registeredClasses;

LRESULT CALLBACK standInProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // The owner is null before WM_NCCREATE and after the user data has been reset to 0; such
    // messages get the default handling.
    auto* owner = reinterpret_cast<WindowOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? owner->handle(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

}  // namespace

HWND createStandInWindow(const wchar_t* windowClass, WindowOwner& owner, HWND parent, const RECT& r) {
    const HINSTANCE instance = win32::ModuleState::instance();
    WNDCLASSW existing{};
    // A class that is already registered is used again, which also keeps its name from being
    // listed twice.
    if (!GetClassInfoW(instance, windowClass, &existing)) {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = standInProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = windowClass;
        if (!RegisterClassW(&wc)) return nullptr;
        registeredClasses.emplace_back(windowClass);
    }
    return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, nullptr, instance, &owner);
}

void unregisterStandInClasses() {
    for (const std::wstring& name : registeredClasses) UnregisterClassW(name.c_str(), win32::ModuleState::instance());
    registeredClasses.clear();
}

}  // namespace sorvanel::kit
