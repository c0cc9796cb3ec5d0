#pragma once

// The standard answers of this project's ActiveX controls, the panel and the kit's
// stand-ins: no stored properties, a window of their own while they are active in place,
// drawing into any DC a container hands them, class information from a type library, and
// their one event interface, if any, behind a connection point. What a control does
// differently it says through the hooks at the end.

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "win32/com/connection_point.h"
#include "win32/com/event_sinks.h"
#include "win32/com/misc_status.h"
#include "win32/com/object.h"

namespace sorvanel::win32::com {

// Face is the control's dual interface, which answers for IDispatch too; More are further
// interfaces that Derived implements itself. Every method that calls out of the control (to its
// site, its sinks, or a hook of Derived that may) holds it, so that a container that lets it go
// meanwhile ends it as the call returns.
template <class Derived, class Face, class... More>
class OleControl : public Object<Derived, Face, IOleObject, IOleInPlaceObject, IOleControl, IViewObject2,
                                 IPersistStreamInit, IProvideClassInfo2, IConnectionPointContainer, More...> {
public:
    using Hold = typename OleControl::Object::Hold;

    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {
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
            expose<Derived, More>()...,
        };
        return table;
    }

    // events: the default source interface; IID_NULL for a control that raises no events.
    explicit OleControl(const CLSID& clsid, const IID& events = IID_NULL) : clsid_(clsid), sinks_(events) {}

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
    STDMETHODIMP Close(DWORD) override {
        Hold hold(*this);
        InPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) override {
        Hold hold(*this);
        switch (verb) {
            case OLEIVERB_PRIMARY:
            case OLEIVERB_SHOW:
            case OLEIVERB_INPLACEACTIVATE:
            case OLEIVERB_UIACTIVATE: return activate(site ? site : site_.get(), parent, position);
            case OLEIVERB_HIDE: hide(); return S_OK;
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
        Hold hold(*this);
        resize(*size);
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (size == nullptr) return E_POINTER;
        *size = extent();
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
        *status = ControlMiscStatus;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = placedWindow();
        return *window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        if (placedWindow() == nullptr) return S_OK;
        Hold hold(*this);
        leavePlace();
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
        Hold hold(*this);
        moveTo(*position);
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
        Hold hold(*this);
        return draw(dc, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom});
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
        viewSink_ = Ref<IAdviseSink>(sink);
        viewAspects_ = aspects;
        viewFlags_ = flags;
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        if (aspects) *aspects = viewAspects_;
        if (flags) *flags = viewFlags_;
        if (sink) {
            *sink = viewSink_.get();
            if (*sink) (*sink)->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
        return GetExtent(aspect, size);
    }

    // IPersist, IPersistStreamInit: nothing is kept.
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
        *info = classInfo();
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
        return enumConnectionPoints(this, sinks_, points);
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        return findConnectionPoint(this, sinks_, iid, point);
    }

protected:
    const CLSID& clsid() const { return clsid_; }
    IOleClientSite* clientSite() const { return site_.get(); }
    IOleInPlaceSite* inPlaceSite() const { return inPlaceSite_.get(); }
    // The site the control is now active in place in; InPlaceDeactivate tells it when that ends.
    void setInPlaceSite(const Ref<IOleInPlaceSite>& site) { inPlaceSite_ = site; }
    void forgetSites() {
        inPlaceSite_.reset();
        site_.reset();
    }
    // Tells the container's view sink that the picture changed.
    void viewChanged() {
        if (viewSink_) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
    }
    EventSinks& sinks() { return sinks_; }
    void fire(DISPID id, VARIANT* arguments, UINT count) {
        Hold hold(*this);
        sinks_.fire(id, arguments, count);
    }

    // Goes active in place in the site, or shows itself again where it already is.
    virtual HRESULT activate(IOleClientSite* site, HWND parent, LPCRECT position) = 0;
    virtual void hide() {
        if (HWND window = placedWindow()) ShowWindow(window, SW_HIDE);
    }
    // The control's window while it is active in place, else null.
    virtual HWND placedWindow() const = 0;
    // Gives the window up; the in-place site hears of it afterwards.
    virtual void leavePlace() = 0;
    // The container's place for the control, in the pixels of the site's window.
    virtual void moveTo(const RECT& position) = 0;
    virtual SIZEL extent() const = 0;
    virtual void resize(const SIZEL& himetric) = 0;
    virtual HRESULT draw(HDC dc, const RECT& bounds) = 0;
    // The class's description, borrowed; null when the type library cannot be loaded.
    virtual ITypeInfo* classInfo() const = 0;

private:
    CLSID clsid_;
    EventSinks sinks_;
    Ref<IOleClientSite> site_;
    Ref<IOleInPlaceSite> inPlaceSite_;
    Ref<IAdviseSink> viewSink_;
    DWORD viewAspects_ = 0;
    DWORD viewFlags_ = 0;
};

}  // namespace sorvanel::win32::com
