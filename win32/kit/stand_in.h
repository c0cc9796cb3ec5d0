#pragma once

// What the kit's three stand-in controls share beyond a control's standard answers: a
// window of their own while they are active in place, painted off the screen, the size
// their container gives them, and dispatch and class information from the kit's type
// library.

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "win32/com/errors.h"
#include "win32/com/object.h"
#include "win32/com/ole_control.h"
#include "win32/kit/kit_files.h"
#include "win32/kit/kit_type_library.h"

namespace sorvanel::kit {

using win32::com::Ref;
using win32::raise;

// What the window procedure of every stand-in calls.
class WindowOwner {
public:
    virtual ~WindowOwner() = default;
    virtual LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) = 0;
};

// Creates a child window of the named class (registered on first use) that calls owner.
HWND createStandInWindow(const wchar_t* windowClass, WindowOwner& owner, HWND parent, const RECT& r);
// Removes the window classes when the module is unloaded.
void unregisterStandInClasses();

// Derived provides static constexpr const wchar_t* WindowClass, paint(HDC, const RECT&),
// and bool message(UINT, WPARAM, LPARAM, LRESULT&) for the window messages it takes.
template <class Derived, class Face>
class StandIn : public Described<win32::com::OleControl<Derived, Face>, Face>, protected WindowOwner {
public:
    explicit StandIn(const CLSID& clsid, const IID& events = IID_NULL)
        : Described<win32::com::OleControl<Derived, Face>, Face>(clsid, events) {}

    void finalRelease() {
        destroyWindow();
        this->sinks().clear();
    }

protected:
    HWND window() const { return window_; }
    // The control's size in pixels: its window's, or else its extent's at 96 dots an inch.
    SIZE pixelSize() const {
        RECT client{};
        if (window_ && GetClientRect(window_, &client) && client.right > 0 && client.bottom > 0)
            return SIZE{client.right, client.bottom};
        return SIZE{MulDiv(extent_.cx, 96, 2540), MulDiv(extent_.cy, 96, 2540)};
    }
    void invalidate() {
        if (window_) InvalidateRect(window_, nullptr, FALSE);
    }

private:
    // OleControl
    HRESULT activate(IOleClientSite* site, HWND parent, LPCRECT position) override {
        if (window_) {
            ShowWindow(window_, SW_SHOWNA);
            return S_OK;
        }
        RECT place{0, 0, MulDiv(extent_.cx, 96, 2540), MulDiv(extent_.cy, 96, 2540)};
        Ref<IOleInPlaceSite> inPlace;
        if (site) site->QueryInterface(IID_IOleInPlaceSite, inPlace.putVoid());
        if (inPlace) {
            if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
            inPlace->OnInPlaceActivate();
            HWND siteWindow = nullptr;
            if (SUCCEEDED(inPlace->GetWindow(&siteWindow)) && siteWindow) parent = siteWindow;
            Ref<IOleInPlaceFrame> frame;
            Ref<IOleInPlaceUIWindow> document;
            RECT clip{};
            OLEINPLACEFRAMEINFO info{};
            info.cb = sizeof(info);
            if (!position) inPlace->GetWindowContext(frame.put(), document.put(), &place, &clip, &info);
        }
        if (position) place = *position;
        if (parent == nullptr) {
            if (inPlace) inPlace->OnInPlaceDeactivate();
            return E_INVALIDARG;
        }
        window_ = createStandInWindow(Derived::WindowClass, *this, parent, place);
        if (!window_) {
            if (inPlace) inPlace->OnInPlaceDeactivate();
            return E_FAIL;
        }
        this->setInPlaceSite(inPlace);
        return S_OK;
    }
    HWND placedWindow() const override { return window_; }
    void leavePlace() override { destroyWindow(); }
    void moveTo(const RECT& position) override {
        if (window_)
            SetWindowPos(window_, nullptr, position.left, position.top, position.right - position.left,
                         position.bottom - position.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SIZEL extent() const override { return extent_; }
    void resize(const SIZEL& himetric) override { extent_ = himetric; }
    HRESULT draw(HDC dc, const RECT& bounds) override {
        static_cast<Derived*>(this)->paint(dc, bounds);
        return S_OK;
    }
    ITypeInfo* classInfo() const override { return typeInfoOf(this->clsid()); }

    void destroyWindow() {
        if (!window_) return;
        HWND w = window_;
        window_ = nullptr;
        SetWindowLongPtrW(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }

    LRESULT handle(HWND w, UINT message, WPARAM wp, LPARAM lp) override {
        // A message may raise events whose sinks end the control (its container lets it go):
        // it stays whole until the message is handled.
        typename StandIn::Hold hold(*this);
        if (message == WM_ERASEBKGND) return 1;
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            RECT client{};
            GetClientRect(w, &client);
            // Drawn off the screen first, so that a repaint does not flicker.
            HDC frame = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1,
                                                    client.bottom > 0 ? client.bottom : 1);
            HGDIOBJ old = SelectObject(frame, bitmap);
            static_cast<Derived*>(this)->paint(frame, client);
            BitBlt(dc, 0, 0, client.right, client.bottom, frame, 0, 0, SRCCOPY);
            SelectObject(frame, old);
            DeleteObject(bitmap);
            DeleteDC(frame);
            EndPaint(w, &ps);
            return 0;
        }
        LRESULT result = 0;
        if (static_cast<Derived*>(this)->message(message, wp, lp, result)) return result;
        return DefWindowProcW(w, message, wp, lp);
    }

    SIZEL extent_{2540, 635};
    HWND window_ = nullptr;
};

}  // namespace sorvanel::kit
