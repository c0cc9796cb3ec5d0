#pragma once

#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "win32/com/object.h"

namespace sorvanel::win32::com {

// The sinks advised on an object's one event interface; IID_NULL for an object that raises none.
class EventSinks {
public:
    explicit EventSinks(const IID& events = IID_NULL) : events_(events) {}

    const IID& events() const { return events_; }
    bool offered() const { return !IsEqualIID(events_, IID_NULL); }

    // Takes the sink by the event interface or else by IDispatch.
    HRESULT advise(IUnknown* sink, DWORD* cookie);
    HRESULT unadvise(DWORD cookie);
    HRESULT enumerate(IEnumConnections** connections) const;
    void clear() { sinks_.clear(); }

    // Calls the event on every sink; arguments come last to first, as Invoke takes them.
    void fire(DISPID id, VARIANT* arguments, UINT count) const;

private:
    struct Sink {
        DWORD cookie;
        Ref<IDispatch> sink;
    };

    IID events_;
    std::vector<Sink> sinks_;
    DWORD lastCookie_ = 0;
};

}  // namespace sorvanel::win32::com
