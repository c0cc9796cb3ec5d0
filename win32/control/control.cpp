/*
 * Carries a container's requests into the panel and turns the outcome into an HRESULT. Automation
 * calls enter through Invoke, which reaches the public methods by way of the type library; those
 * methods, timer ticks, keys, resizes and the show event then meet in panelCall, which holds the
 * control, gathers repaints and stops exceptions. Resizes have no effect until initialize has run,
 * and finalRelease ends the panel. The flags shown_, initialized_ and resizing_ keep the panel's
 * events from running twice or inside themselves.
 */
#include "win32/control/control.h"

#include <oleauto.h>

#include <cmath>
#include <optional>
#include <vector>

#include "panel/panel_call.h"
#include "win32/com/dispatch_arguments.h"
#include "win32/com/errors.h"
#include "win32/com/variant.h"
#include "win32/control/process_module.h"
#include "win32/control/type_library.h"
#include "win32/platform/win32_platform.h"

namespace sorvanel::win32 {

namespace {

// Nothing the panel does may escape into the container as a C++ exception.
template <class Body>
HRESULT guarded(Body&& body) {
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Running out of memory keeps its own code; every other exception becomes E_UNEXPECTED and
        // its details are dropped.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

DISPID memberId(ITypeInfo* type, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(type->GetIDsOfNames(names, 1, &id))) return DISPID_UNKNOWN;
    return id;
}

// Where Rahmen's Y2 stands in rgvarg, named or in its place as the last of four.
std::optional<UINT> y2Index(const DISPPARAMS& params) {
    // Named arguments are identified by zero-based position: X1 is 0, Y1 is 1, X2 is 2 and Y2 is
    // 3. They stand at the front of rgvarg in the order of rgdispidNamedArgs, so one index serves
    // both arrays.
    constexpr DISPID Y2Position = 3;
    for (UINT i = 0; i < params.cNamedArgs; ++i)
        if (params.rgdispidNamedArgs[i] == Y2Position) return i;
    // Positional arguments are stored in reverse, which puts the last of the four at index 0.
    if (params.cNamedArgs == 0 && params.cArgs == 4) return 0;
    return std::nullopt;
}

}  // namespace

// The order of the members matters: panel_ takes view_'s container as it is built, so view_ has to
// be declared before it and outlives it on destruction.
Control::Control()
    : ControlBase(CLSID_Sorvanel, DIID___Sorvanel), view_(*this), panel_(processModule(), view_.container()),
      face_(*this) {
    panel_.setPublicInterface(&face_);
}

Control::~Control() = default;

void Control::initialize() {
    if (initialized_) return;
    // Set before the start-up runs, so a nested call cannot start it twice and a resize made
    // during start-up already reaches the panel.
    initialized_ = true;
    panelCall([&] { panel_.UserControl_Initialize(); });
    view_.startTimers();
}

void Control::finalRelease() {
    view_.close();
    // The teardown runs whole, also where it ends inside a call of another panel that was let go.
    const bool running = false;
    PanelCall call(processModule(), running);
    // This goes around panelCall, which would pass letGo_, possibly true by now. A control that
    // was never initialized has nothing to terminate.
    if (initialized_) guarded([&] { panel_.UserControl_Terminate(); });
    forgetSites();
}

// The flag is never set back, so panel calls that start later see it as well.
void Control::letGoDuringCall() { letGo_ = true; }

template <class Body>
HRESULT Control::panelCall(Body&& body) {
    // Declared first and so destroyed last: the control stays alive until the call and the
    // background below have been unwound.
    Hold hold(*this);
    PanelCall call(processModule(), letGo_);
    // The pictures the panel loads meanwhile are its background.
    const PanelBackground::Of background(&processPlatform().background(), view_.surfaceModel());
    HRESULT hr = S_OK;
    // One repaint for all the call changed, however many writes it took.
    view_.run([&] { hr = guarded(body); });
    return hr;
}

// ---- the panel's public methods -------------------------------------------------

void Control::PublicFace::Rahmen(Variant& X1, Variant& Y1, Variant& X2, std::int16_t& Y2) {
    // The panel's values make a round trip through VARIANTs and the control's COM method, which
    // converts them back. They are copies: nothing the method does to them returns to the caller.
    VARIANT v[3];
    toVariant(X1, v[0]);
    toVariant(Y1, v[1]);
    toVariant(X2, v[2]);
    short y2 = Y2;
    const HRESULT hr = static_cast<_Sorvanel&>(control_).Rahmen(&v[0], &v[1], &v[2], &y2);
    for (VARIANT& each : v) VariantClear(&each);
    // Checked only after the VARIANTs are cleared, so that a throw does not leak their strings or
    // references.
    check(hr);
}

void Control::PublicFace::ZeichneLappen() { check(static_cast<_Sorvanel&>(control_).ZeichneLappen()); }

// All three values are converted before the panel runs, so a bad argument has no partial effect.
// Any failure in the conversion is reported as a type mismatch. Y2 is passed on as a copy, and
// changes to it do not reach the caller.
STDMETHODIMP Control::Rahmen(VARIANT* X1, VARIANT* Y1, VARIANT* X2, short* Y2) {
    if (X1 == nullptr || Y1 == nullptr || X2 == nullptr || Y2 == nullptr) return E_POINTER;
    Variant x1, y1, x2;
    try {
        x1 = fromVariant(*X1);
        y1 = fromVariant(*Y1);
        x2 = fromVariant(*X2);
    } catch (...) {
        return DISP_E_TYPEMISMATCH;
    }
    std::int16_t y2 = *Y2;
    return panelCall([&] { panel_.Rahmen(x1, y1, x2, y2); });
}

STDMETHODIMP Control::ZeichneLappen() {
    return panelCall([&] { panel_.ZeichneLappen(); });
}

// ---- IDispatch through the type library -----------------------------------------

STDMETHODIMP Control::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = dispatchTypeInfo() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP Control::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* type = dispatchTypeInfo();
    if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
    // The caller receives a reference of its own to release.
    type->AddRef();
    *info = type;
    return S_OK;
}

STDMETHODIMP Control::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* type = interfaceTypeInfo();
    if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return DispGetIDsOfNames(type, names, count, ids);
}

STDMETHODIMP Control::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT* argError) {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    // The invoked method may make the container release the control, so it is held until the
    // dispatcher has returned.
    Hold hold(*this);
    const HRESULT readable = com::readableArguments(params, argError);
    if (FAILED(readable)) return readable;
    ITypeInfo* type = interfaceTypeInfo();
    if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
    // Looked up once, on the first call to get this far, and reused for all later ones.
    static const DISPID rahmen = memberId(type, L"Rahmen");
    if (params != nullptr && id == rahmen) {
        // Only a Y2 that refers to a VARIANT takes the detour; a direct 16-bit reference or a
        // plain value goes straight to DispInvoke.
        const std::optional<UINT> y2 = y2Index(*params);
        if (y2 && V_VT(&params->rgvarg[*y2]) == (VT_BYREF | VT_VARIANT))
            return invokeWithY2Value(type, id, flags, *params, *y2, result, exception, argError);
    }
    return DispInvoke(static_cast<_Sorvanel*>(this), type, id, flags, params, result, exception, argError);
}

// A script's variable arrives as a reference to a Variant, which the dispatcher will not
// take for Y2's 16-bit reference; Rahmen only reads Y2, so a converted copy stands in.
HRESULT Control::invokeWithY2Value(ITypeInfo* type, DISPID id, WORD flags, const DISPPARAMS& params, UINT y2, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) {
    ComVariant value;
    // The text "12" becomes 12, while 70000 does not fit 16 bits and fails; argError then names
    // Y2's place in rgvarg.
    const HRESULT converted = VariantChangeType(value.get(), V_VARIANTREF(&params.rgvarg[y2]), 0, VT_I2);
    if (FAILED(converted)) {
        if (argError) *argError = y2;
        return converted;
    }
    short y2Value = V_I2(value.get());
    // A shallow copy: strings and objects still belong to the caller, so the elements must not be
    // cleared here. Only the Y2 entry is redirected, which leaves the caller's own array
    // unchanged.
    std::vector<VARIANT> args(params.rgvarg, params.rgvarg + params.cArgs);
    V_VT(&args[y2]) = VT_BYREF | VT_I2;
    V_I2REF(&args[y2]) = &y2Value;
    DISPPARAMS copy = params;
    copy.rgvarg = args.data();
    return DispInvoke(static_cast<_Sorvanel*>(this), type, id, flags, &copy, result, exception, argError);
}

// ---- IOleObject ----------------------------------------------------------------

STDMETHODIMP Control::Advise(IAdviseSink* sink, DWORD* cookie) {
    // The holder is created by the first Advise; until then the other two methods answer for an
    // empty list.
    if (!adviseHolder_) {
        const HRESULT hr = CreateOleAdviseHolder(adviseHolder_.put());
        if (FAILED(hr)) return hr;
    }
    return adviseHolder_->Advise(sink, cookie);
}

STDMETHODIMP Control::Unadvise(DWORD cookie) {
    return adviseHolder_ ? adviseHolder_->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP Control::EnumAdvise(IEnumSTATDATA** advise) {
    if (advise == nullptr) return E_POINTER;
    *advise = nullptr;
    return adviseHolder_ ? adviseHolder_->EnumAdvise(advise) : S_OK;
}

// ---- in-place activation ------------------------------------------------------------

HRESULT Control::activateInPlace(IOleClientSite* site, HWND parent, LPCRECT position) {
    // A control already in place is left where it is, and the site is not notified again.
    if (view_.placed()) return S_OK;
    if (site == nullptr) return E_INVALIDARG;
    com::Ref<IOleInPlaceSite> inPlace;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inPlace.putVoid())) || !inPlace) return E_NOINTERFACE;
    // Compared with S_OK because a site refuses with S_FALSE, which FAILED would let through.
    if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
    inPlace->OnInPlaceActivate();

    HWND siteWindow = nullptr;
    if (FAILED(inPlace->GetWindow(&siteWindow)) || siteWindow == nullptr) siteWindow = parent;
    com::Ref<IOleInPlaceFrame> frame;
    com::Ref<IOleInPlaceUIWindow> document;
    RECT place{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    frameInfo.cb = sizeof(frameInfo);
    if (FAILED(inPlace->GetWindowContext(frame.put(), document.put(), &place, &clip, &frameInfo)) && position)
        place = *position;
    // The caller's rectangle takes precedence over the one the site reported.
    if (position) place = *position;

    origin_ = {place.left, place.top};
    if (view_.placeIn(siteWindow, origin_) == nullptr) {
        // Takes back the OnInPlaceActivate above, so the site does not go on believing the control
        // is active.
        inPlace->OnInPlaceDeactivate();
        return E_FAIL;
    }
    // Stored only once the window is in place, so a failed activation leaves no site behind.
    setInPlaceSite(inPlace);
    return S_OK;
}

HRESULT Control::activate(IOleClientSite* site, HWND parent, LPCRECT position) {
    const HRESULT hr = activateInPlace(site, parent, position);
    if (FAILED(hr)) return hr;
    showPanel();
    return S_OK;
}

void Control::hide() {
    ControlBase::hide();
    // Makes the next showPanel run the panel's show event again.
    shown_ = false;
}

void Control::showPanel() {
    if (!view_.placed()) return;
    ShowWindow(view_.window(), SW_SHOWNA);
    if (shown_) return;
    // The window is shown on each call, but the event runs once per showing. Setting the flag
    // first stops an activation from within the event from raising it again.
    shown_ = true;
    panelCall([&] { panel_.UserControl_Show(); });
}

HWND Control::placedWindow() const { return view_.placed() ? view_.window() : nullptr; }

void Control::leavePlace() {
    view_.park();
    shown_ = false;
}

// The position is in pixels and the panel works in twips. A rectangle from 10 to 110 is 100 pixels
// wide, and that width is converted. Sizes are not compared, so a mere move also runs the resize
// event.
void Control::moveTo(const RECT& position) {
    origin_ = {position.left, position.top};
    view_.moveTo(origin_);
    containerResized(view_.twipsX(position.right - position.left), view_.twipsY(position.bottom - position.top));
}

SIZEL Control::extent() const { return view_.himetricSize(); }

void Control::resize(const SIZEL& himetric) {
    // An inch is 2540 HIMETRIC units or 1440 twips, so 5080 becomes 2880.
    containerResized(static_cast<float>(himetric.cx * 1440.0 / 2540.0),
                     static_cast<float>(himetric.cy * 1440.0 / 2540.0));
}

void Control::containerResized(float widthTwips, float heightTwips) {
    // The panel's own answer sets its size again; that change is no new resize.
    if (resizing_ || !initialized_) return;
    resizing_ = true;
    // The surface takes the new size first, so the panel's resize code already works with it.
    view_.surfaceModel().resizeTo(widthTwips, heightTwips);
    panelCall([&] { panel_.UserControl_Resize(); });
    resizing_ = false;
}

RECT Control::positionRect() const {
    const SIZE size = view_.pixelSize();
    // The size comes from the view, not from the container's last rectangle: an origin of 10, 20
    // and a size of 300 by 200 give 10, 20, 310, 220.
    return {origin_.x, origin_.y, origin_.x + size.cx, origin_.y + size.cy};
}

void Control::panelResized() {
    // Without an in-place site there is nobody to ask for room, and only the view change is
    // reported.
    if (IOleInPlaceSite* site = inPlaceSite()) {
        const RECT place = positionRect();
        site->OnPosRectChange(&place);
    }
    viewChanged();
}

void Control::timerTick(ElementName timer) {
    panelCall([&] {
        if (timer == ElementName::TimerLappen) {
            panel_.TimerLappen_Timer();
        } else {
            // Every timer other than TimerLappen ends up here.
            panel_.Timer_Timer();
        }
    });
}

void Control::keyDown(std::int16_t& key) {
    // The key is passed by reference, so a change the panel makes to it reaches the caller.
    panelCall([&] { panel_.Fußzeile_TasteMouseDown(key); });
}

void Control::keyUp(std::int16_t& key) {
    panelCall([&] { panel_.Fußzeile_TasteMouseUP(key); });
}

// ---- drawing and class information ---------------------------------------------------

HRESULT Control::draw(HDC dc, const RECT& bounds) {
    // Drawing runs outside panelCall: it neither holds the control nor gathers repaints, and only
    // exceptions are stopped.
    return guarded([&] { view_.render(dc, bounds, true); });
}

ITypeInfo* Control::classInfo() const { return classTypeInfo(); }

}  // namespace sorvanel::win32
