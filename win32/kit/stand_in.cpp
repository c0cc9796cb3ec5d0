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
    auto* owner = reinterpret_cast<WindowOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return owner ? owner->handle(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

}  // namespace

void EventSinks::fire(DISPID id, VARIANT* arguments, UINT count) {
    // A snapshot: a sink may unadvise while it is called.
    const std::vector<Sink> now = sinks;
    DISPPARAMS params{arguments, nullptr, count, 0};
    for (const Sink& s : now)
        s.sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) return E_POINTER;
    *iid = sinks_.events;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    *container = container_.get();
    (*container)->AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    Ref<IDispatch> events;
    if (FAILED(sink->QueryInterface(sinks_.events, events.putVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, events.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = ++sinks_.lastCookie;
    sinks_.sinks.push_back({*cookie, events});
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    for (auto it = sinks_.sinks.begin(); it != sinks_.sinks.end(); ++it) {
        if (it->cookie == cookie) {
            sinks_.sinks.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections == nullptr) return E_POINTER;
    std::vector<CONNECTDATA> data;
    for (const auto& s : sinks_.sinks) data.push_back({s.sink.get(), s.cookie});
    *connections = win32::ConnectionEnumerator::create(data);
    return *connections ? S_OK : E_OUTOFMEMORY;
}

HWND createStandInWindow(const wchar_t* windowClass, WindowOwner& owner, HWND parent, const RECT& r) {
    const HINSTANCE instance = win32::ModuleState::instance();
    WNDCLASSW existing{};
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
