#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <memory>
#include <vector>

#include "win32/com/event_sinks.h"
#include "win32/com/object.h"
#include "panel/sorvanel.h"
#include "win32/platform/panel_view.h"
#include "sorvanel_h.h"

namespace sorvanel::win32 {

class Control;
using ControlBase = com::Object<Control, _Sorvanel, IOleObject, IOleInPlaceObject, IOleInPlaceActiveObject,
                                IOleControl, IViewObject2, IPersistStreamInit, IConnectionPointContainer,
                                IProvideClassInfo2>;

// The control Sorvanel as its containers see it: an ActiveX control whose window,
// drawing and timers are the panel's, and whose dispatch interface _Sorvanel runs
// the panel's public methods.
class Control final : public ControlBase, private PanelEvents {
public:
    static const auto& interfaces() {
        using namespace com;
        static constexpr InterfaceEntry table[] = {
            expose<Control, _Sorvanel>(),
            expose<Control, IDispatch, _Sorvanel>(),
            expose<Control, IOleObject>(),
            expose<Control, IOleWindow, IOleInPlaceObject>(),
            expose<Control, IOleInPlaceObject>(),
            expose<Control, IOleInPlaceActiveObject>(),
            expose<Control, IOleControl>(),
            expose<Control, IViewObject, IViewObject2>(),
            expose<Control, IViewObject2>(),
            expose<Control, IPersist, IPersistStreamInit>(),
            expose<Control, IPersistStreamInit>(),
            expose<Control, IConnectionPointContainer>(),
            expose<Control, IProvideClassInfo, IProvideClassInfo2>(),
            expose<Control, IProvideClassInfo2>(),
        };
        return table;
    }

    Control();
    // Runs the panel's start-up; the class factory calls it once the object is whole.
    void initialize();
    void finalRelease();

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
    // _Sorvanel
    STDMETHODIMP Rahmen(VARIANT* X1, VARIANT* Y1, VARIANT* X2, short* Y2) override;
    STDMETHODIMP ZeichneLappen() override;

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT position) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return OLE_S_USEREG; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
    STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
    STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
    STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* target, HDC targetDevice,
                      HDC dc, LPCRECTL bounds, LPCRECTL windowBounds, BOOL(STDMETHODCALLTYPE* keepGoing)(ULONG_PTR),
                      ULONG_PTR keepGoingArgument) override;
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
    STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target, LPSIZEL size) override;

    // IPersist, IPersistStreamInit: the control has no stored properties.
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM) override { return S_OK; }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return S_OK; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override { return S_OK; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

    ~Control() override;

private:

    // PanelEvents
    void timerTick(ElementName timer) override;
    void panelResized() override;
    // KeyEvents: the footer key bar's presses and releases.
    void keyDown(std::int16_t& key) override;
    void keyUp(std::int16_t& key) override;

    HRESULT activateInPlace(IOleClientSite* site, HWND parent, LPCRECT position);
    void showPanel();
    // The container changed the panel's size; the panel answers with its resize rule.
    void containerResized(float widthTwips, float heightTwips);
    RECT positionRect() const;

    // The panel's own calls of its public methods go through the COM interface.
    class PublicFace : public SorvanelInterface {
    public:
        explicit PublicFace(Control& control) : control_(control) {}
        void Rahmen(Variant& X1, Variant& Y1, Variant& X2, std::int16_t& Y2) override;
        void ZeichneLappen() override;

    private:
        Control& control_;
    };

    PanelView view_;
    Sorvanel panel_;
    PublicFace face_;
    com::Ref<IOleClientSite> site_;
    com::Ref<IOleInPlaceSite> inPlaceSite_;
    com::Ref<IOleAdviseHolder> adviseHolder_;
    com::Ref<IAdviseSink> viewSink_;
    DWORD viewAdviseAspects_ = 0;
    DWORD viewAdviseFlags_ = 0;
    POINT origin_{0, 0};
    bool shown_ = false;
    bool initialized_ = false;
    bool resizing_ = false;
    // The panel raises no events: sinks are only kept until they are unadvised.
    com::EventSinks sinks_{DIID___Sorvanel};
};

}  // namespace sorvanel::win32
