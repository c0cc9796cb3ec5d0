/*
 * Lets a container subscribe to the control's event interface and look up or end its
 * subscriptions. The sinks live in the control, not here, so the point is only a view of that
 * list: Advise adds an entry under a new cookie, Unadvise removes it by that cookie, and
 * EnumConnections lists what is left.
 */
#include "win32/control/connection_point.h"

#include <olectl.h>

#include "win32/control/control.h"

namespace sorvanel::win32 {

// The point keeps its container alive, as a client that holds it expects.
ConnectionPoint::ConnectionPoint(Control& control) : control_(control) { control_.AddRef(); }

// Balances the AddRef in the constructor; this may be the last reference to the control.
ConnectionPoint::~ConnectionPoint() { control_.Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) return E_POINTER;
    *iid = DIID___Sorvanel;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    return control_.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    com::Ref<IUnknown> events;
    // A sink that does not know the event interface by its own id is still accepted if it offers
    // plain IDispatch.
    if (FAILED(sink->QueryInterface(DIID___Sorvanel, events.putVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, events.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = control_.nextCookie();
    // The list keeps the interface that the query returned, which need not be the pointer the
    // caller passed in.
    control_.sinks().push_back({*cookie, events});
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    auto& sinks = control_.sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->cookie == cookie) {
            sinks.erase(it);
            return S_OK;
        }
    }
    // An unknown cookie, or one already unadvised, ends up here and leaves the list as it was.
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections == nullptr) return E_POINTER;
    std::vector<CONNECTDATA> data;
    // These pointers are borrowed from the control's list, with no AddRef for the temporary array.
    for (const auto& s : control_.sinks()) data.push_back({s.sink.get(), s.cookie});
    *connections = ConnectionEnumerator::create(data);
    return *connections ? S_OK : E_OUTOFMEMORY;
}

}  // namespace sorvanel::win32
