/*
 * Hosts the control in a real window through ATL's control container, whose functions are looked
 * up at run time. The library is loaded once, on first use, and place, hostedControl and
 * containerReady all depend on that one result. Each successful place needs a matching remove,
 * which gives back the references and the window.
 */
#include "win32/tests/client/container.h"

#include <ocidl.h>

#include "win32/tests/client/check.h"

namespace wine_test {

namespace {

using AxWinInit = BOOL(WINAPI*)();
using AxCreateControl = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);
using AxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

template <class F>
F entry(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

struct Atl {
    AxCreateControl create = nullptr;
    AxGetControl getControl = nullptr;
    bool ready = false;

    // The newer library is tried first. The && chain calls init only when all three entry points
    // were found, so ready also means that the pointers can be called.
    Atl() {
        HMODULE atl = LoadLibraryW(L"atl100.dll");
        if (!atl) atl = LoadLibraryW(L"atl.dll");
        auto init = entry<AxWinInit>(atl, "AtlAxWinInit");
        create = entry<AxCreateControl>(atl, "AtlAxCreateControl");
        getControl = entry<AxGetControl>(atl, "AtlAxGetControl");
        ready = init && create && getControl && init();
    }
};

const Atl& atl() {
    static const Atl loaded;
    return loaded;
}

HWND createHostWindow(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SorvanelTestHost";
    // From the second window on this fails because the class exists already; the result is ignored
    // and the first registration serves.
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                           height, nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

bool containerReady() {
    check(atl().ready, "Wine's ATL container is there");
    return atl().ready;
}

// Without ATL the returned Placed is empty and converts to false. The panel's window stays null if
// the control has no in-place object.
Placed place(int width, int height) {
    Placed p;
    if (!atl().ready) return p;
    p.host = createHostWindow(width, height);
    const HRESULT hr = atl().create(L"XSorvanel.Sorvanel", p.host, nullptr, &p.container);
    check(SUCCEEDED(hr), "the container creates the control by ProgID: " + hex(hr));
    p.control = hostedControl(p.host);
    check(p.control != nullptr, "the container holds the control");
    IOleInPlaceObject* inPlace = nullptr;
    if (p.control && SUCCEEDED(p.control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
        inPlace->GetWindow(&p.panel);
        inPlace->Release();
    }
    return p;
}

// Both references go before the window they live in. The messages left over are then handled, and
// the reset makes a second remove release nothing.
void remove(Placed& p) {
    if (p.control) p.control->Release();
    if (p.container) p.container->Release();
    if (p.host) DestroyWindow(p.host);
    pumpMessages(50);
    p = Placed{};
}

IUnknown* hostedControl(HWND hostWindow) {
    IUnknown* control = nullptr;
    if (atl().ready && hostWindow) atl().getControl(hostWindow, &control);
    return control;
}

RECT rectIn(HWND child, HWND panel) {
    RECT r{};
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, so both corners are mapped from screen coordinates in one
    // call.
    MapWindowPoints(HWND_DESKTOP, panel, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace wine_test
