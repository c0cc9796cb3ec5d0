#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "win32/com/object.h"
#include "win32/com/ole_control.h"
#include "panel/sorvanel.h"
#include "win32/platform/panel_view.h"
#include "sorvanel_h.h"

namespace sorvanel::win32 {

class Control;
using ControlBase = com::OleControl<Control, _Sorvanel, IOleInPlaceActiveObject>;

// The control Sorvanel as its containers see it: an ActiveX control whose window,
// drawing and timers are the panel's, and whose dispatch interface _Sorvanel runs
// the panel's public methods. The panel raises no events: sinks are only kept until
// they are unadvised. Every call that runs the panel's code (a method, an event, a tick,
// a key) holds the control: a container that lets it go from a callback of the call (a
// report, a host function, a site's notification) ends it as the call returns, and the rest
// of the call's statements do nothing.
class Control final : public ControlBase, private PanelEvents {
public:
    Control();
    // Runs the panel's start-up; the class factory calls it once the object is whole.
    void initialize();
    void finalRelease();
    void letGoDuringCall();

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
    // _Sorvanel
    STDMETHODIMP Rahmen(VARIANT* X1, VARIANT* Y1, VARIANT* X2, short* Y2) override;
    STDMETHODIMP ZeichneLappen() override;

    // IOleObject: the panel keeps its containers' advise sinks.
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** advise) override;

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    ~Control() override;

private:
    // Runs body, a call of the panel's from outside it, in the panel's call.
    template <class Body>
    HRESULT panelCall(Body&& body);
    HRESULT invokeWithY2Value(ITypeInfo* type, DISPID id, WORD flags, const DISPPARAMS& params, UINT y2,
                              VARIANT* result, EXCEPINFO* exception, UINT* argError);

    // OleControl
    HRESULT activate(IOleClientSite* site, HWND parent, LPCRECT position) override;
    void hide() override;
    HWND placedWindow() const override;
    void leavePlace() override;
    void moveTo(const RECT& position) override;
    SIZEL extent() const override;
    void resize(const SIZEL& himetric) override;
    HRESULT draw(HDC dc, const RECT& bounds) override;
    ITypeInfo* classInfo() const override;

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
    com::Ref<IOleAdviseHolder> adviseHolder_;
    POINT origin_{0, 0};
    bool shown_ = false;
    bool initialized_ = false;
    bool resizing_ = false;
    bool letGo_ = false;  // by the container, during a call of the panel's
};

}  // namespace sorvanel::win32
