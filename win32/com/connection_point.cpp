/*
 * Lets COM clients find the event interface of an object and reach its sinks. Connection points
 * are made on demand and hold no connections themselves: they all work on the object's one
 * EventSinks.
 */
#include "win32/com/connection_point.h"

#include <olectl.h>

#include <vector>

#include "win32/com/enumerator.h"

namespace sorvanel::win32::com {

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) return E_POINTER;
    *iid = sinks_.events();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) return E_POINTER;
    *container = container_.get();
    (*container)->AddRef();
    return S_OK;
}

HRESULT enumConnectionPoints(IConnectionPointContainer* container, EventSinks& sinks, IEnumConnectionPoints** points) {
    if (points == nullptr) return E_POINTER;
    *points = nullptr;
    std::vector<IConnectionPoint*> list;
    // Holds the new point until the enumerator has taken its own reference; list stores bare
    // pointers.
    Ref<IConnectionPoint> point;
    // An object without events still succeeds, with an empty enumerator.
    if (sinks.offered()) {
        point = Ref<IConnectionPoint>::adopt(ConnectionPoint::create(container, sinks));
        if (!point) return E_OUTOFMEMORY;
        list.push_back(point.get());
    }
    *points = ConnectionPointEnumerator::create(list);
    return *points ? S_OK : E_OUTOFMEMORY;
}

HRESULT findConnectionPoint(IConnectionPointContainer* container, EventSinks& sinks, REFIID iid,
                            IConnectionPoint** point) {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    // Each call makes a new point, yet a cookie from one is valid at another because the sinks are
    // shared. The reference from create passes to the caller.
    if (!sinks.offered() || !IsEqualIID(iid, sinks.events())) return CONNECT_E_NOCONNECTION;
    *point = ConnectionPoint::create(container, sinks);
    return *point ? S_OK : E_OUTOFMEMORY;
}

}  // namespace sorvanel::win32::com
