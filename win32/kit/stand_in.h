#pragma once

// The ActiveX face the kit's three stand-in controls share: a window of their own
// while they are active in place, drawing into it and into any DC a container hands
// them, dispatch through the kit's type library, and events to the sinks advised on
// their default source interface.

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <vector>

#include "win32/com/connection_point.h"
#include "win32/com/misc_status.h"
#include "win32/com/object.h"
#include "win32/kit/kit_module.h"

namespace sorvanel::kit {

using win32::com::Ref;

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
class StandIn : public win32::com::Object<Derived, Face, IOleObject, IOleInPlaceObject, IOleControl, IViewObject2,
                                          IPersistStreamInit, IProvideClassInfo2, IConnectionPointContainer>,
                protected WindowOwner {
public:
    static const auto& interfaces() {
        using win32::com::expose;
        static constexpr win32::com::InterfaceEntry table[] = {
            expose<Derived, Face>(),
            expose<Derived, IDispatch, Face>(),
            expose<Derived, IOleObject>(),
            expose<Derived, IOleWindow, IOleInPlaceObject>(),
            expose<Derived, IOleInPlaceObject>(),
            expose<Derived, IOleControl>(),
            expose<Derived, IViewObject, IViewObject2>(),
            expose<Derived, IViewObject2>(),
            expose<Derived, IPersist, IPersistStreamInit>(),
            expose<Derived, IPersistStreamInit>(),
            expose<Derived, IProvideClassInfo, IProvideClassInfo2>(),
            expose<Derived, IProvideClassInfo2>(),
            expose<Derived, IConnectionPointContainer>(),
        };
        return table;
    }

    StandIn(const CLSID& clsid, const IID& face, const IID& events = IID_NULL)
        : clsid_(clsid), face_(face), sinks_(events) {}

    void finalRelease() {
        destroyWindow();
        sinks_.clear();
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatchTypeInfo(face_, index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatchNames(face_, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override {
        return dispatchInvoke(static_cast<Face*>(static_cast<Derived*>(this)), face_, id, flags, params, result,
                              exception, argError);
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        site_ = Ref<IOleClientSite>(site);
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (site == nullptr) return E_POINTER;
        *site = site_.get();
        if (*site) (*site)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) override {
        switch (verb) {
            case OLEIVERB_PRIMARY:
            case OLEIVERB_SHOW:
            case OLEIVERB_INPLACEACTIVATE:
            case OLEIVERB_UIACTIVATE: return activate(site ? site : site_.get(), parent, position);
            case OLEIVERB_HIDE:
                if (window_) ShowWindow(window_, SW_HIDE);
                return S_OK;
            default: return verb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
        }
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return OLE_S_USEREG; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = clsid_;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (size == nullptr) return E_POINTER;
        extent_ = *size;
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (size == nullptr) return E_POINTER;
        *size = extent_;
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override {
        if (advise) *advise = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        if (status == nullptr) return E_POINTER;
        *status = win32::ControlMiscStatus;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        if (!window_) return S_OK;
        destroyWindow();
        if (inPlaceSite_) {
            Ref<IOleInPlaceSite> site = inPlaceSite_;
            inPlaceSite_.reset();
            site->OnInPlaceDeactivate();
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT) override {
        if (position == nullptr) return E_POINTER;
        if (window_)
            SetWindowPos(window_, nullptr, position->left, position->top, position->right - position->left,
                         position->bottom - position->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override {
        if (info == nullptr) return E_POINTER;
        info->cb = sizeof(CONTROLINFO);
        info->hAccel = nullptr;
        info->cAccel = 0;
        info->dwFlags = 0;
        return S_OK;
    }
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (dc == nullptr || bounds == nullptr) return E_INVALIDARG;
        const RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
        static_cast<Derived*>(this)->paint(dc, r);
        return S_OK;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink* sink) override {
        viewSink_ = Ref<IAdviseSink>(sink);
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        if (aspects) *aspects = DVASPECT_CONTENT;
        if (flags) *flags = 0;
        if (sink) {
            *sink = viewSink_.get();
            if (*sink) (*sink)->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
        return GetExtent(aspect, size);
    }

    // IPersist, IPersistStreamInit: the stand-ins keep nothing.
    STDMETHODIMP GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override {
        if (size == nullptr) return E_POINTER;
        size->QuadPart = 0;
        return S_OK;
    }
    STDMETHODIMP InitNew() override { return S_OK; }

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
        if (info == nullptr) return E_POINTER;
        *info = typeInfoOf(clsid_);
        if (*info == nullptr) return TYPE_E_CANTLOADLIBRARY;
        (*info)->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        if (guid == nullptr) return E_POINTER;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !sinks_.offered()) return E_INVALIDARG;
        *guid = sinks_.events();
        return S_OK;
    }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
        return win32::com::enumConnectionPoints(this, sinks_, points);
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        return win32::com::findConnectionPoint(this, sinks_, iid, point);
    }

protected:
    HWND window() const { return window_; }
    void invalidate() {
        if (window_) InvalidateRect(window_, nullptr, FALSE);
    }
    void fire(DISPID id, VARIANT* arguments, UINT count) {
        // A sink may end this object during the call.
        this->AddRef();
        sinks_.fire(id, arguments, count);
        this->Release();
    }

private:
    HRESULT activate(IOleClientSite* site, HWND parent, LPCRECT position) {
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
        inPlaceSite_ = inPlace;
        return S_OK;
    }

    void destroyWindow() {
        if (!window_) return;
        HWND w = window_;
        window_ = nullptr;
        SetWindowLongPtrW(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }

    LRESULT handle(HWND w, UINT message, WPARAM wp, LPARAM lp) override {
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

    CLSID clsid_;
    IID face_;
    win32::com::EventSinks sinks_;
    SIZEL extent_{2540, 635};
    Ref<IOleClientSite> site_;
    Ref<IOleInPlaceSite> inPlaceSite_;
    Ref<IAdviseSink> viewSink_;
    HWND window_ = nullptr;
};

}  // namespace sorvanel::kit
