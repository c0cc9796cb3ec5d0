/*
 * Keeps an object's event subscribers and calls them: advise files a sink under a new cookie,
 * unadvise drops it by that cookie, and fire invokes the sinks in the order they came.
 */
#include "win32/com/event_sinks.h"

#include <olectl.h>

#include "win32/com/enumerator.h"

namespace sorvanel::win32::com {

HRESULT EventSinks::advise(IUnknown* sink, DWORD* cookie) {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    Ref<IDispatch> events;
    if (FAILED(sink->QueryInterface(events_, events.putVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, events.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = ++lastCookie_;
    // Counting starts at 1, so the first sink gets 1, while a refused one leaves the caller 0.
    sinks_.push_back({*cookie, events});
    return S_OK;
}

HRESULT EventSinks::unadvise(DWORD cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->cookie == cookie) {
            // Erasing invalidates the iterator, so the search has to end here.
            sinks_.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT EventSinks::enumerate(IEnumConnections** connections) const {
    if (connections == nullptr) return E_POINTER;
    std::vector<CONNECTDATA> data;
    for (const Sink& s : sinks_) data.push_back({s.sink.get(), s.cookie});
    *connections = ConnectionEnumerator::create(data);
    return *connections ? S_OK : E_OUTOFMEMORY;
}

void EventSinks::fire(DISPID id, VARIANT* arguments, UINT count) const {
    // A snapshot: a sink may unadvise while it is called.
    const std::vector<Sink> now = sinks_;
    // No argument is named. Each sink's result is ignored, so one that fails does not keep the
    // event from the next.
    DISPPARAMS params{arguments, nullptr, count, 0};
    for (const Sink& s : now)
        s.sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

}  // namespace sorvanel::win32::com
