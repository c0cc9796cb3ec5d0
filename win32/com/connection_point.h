#pragma once

#include <windows.h>
#include <ocidl.h>

#include "win32/com/event_sinks.h"
#include "win32/com/object.h"

namespace sorvanel::win32::com {

// The connection point of an object's one event interface: it hands sinks in to the
// object's EventSinks, and keeps the object alive, as a client that holds it expects.
class ConnectionPoint final : public Object<ConnectionPoint, IConnectionPoint> {
public:
    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {expose<ConnectionPoint, IConnectionPoint>()};
        return table;
    }

    ConnectionPoint(IConnectionPointContainer* container, EventSinks& sinks) : container_(container), sinks_(sinks) {}

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override { return sinks_.advise(sink, cookie); }
    STDMETHODIMP Unadvise(DWORD cookie) override { return sinks_.unadvise(cookie); }
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override { return sinks_.enumerate(connections); }

private:
    Ref<IConnectionPointContainer> container_;
    EventSinks& sinks_;
};

// IConnectionPointContainer's answers for an object whose event interface, if any, sinks serve.
HRESULT enumConnectionPoints(IConnectionPointContainer* container, EventSinks& sinks, IEnumConnectionPoints** points);
HRESULT findConnectionPoint(IConnectionPointContainer* container, EventSinks& sinks, REFIID iid,
                            IConnectionPoint** point);

}  // namespace sorvanel::win32::com
