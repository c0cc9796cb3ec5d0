#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>

#include "win32/com/no_type_info.h"
#include "win32/com/object.h"

namespace sorvanel::win32::com {

// The default source interface of an object's class, as its type library describes it; null without one.
Ref<ITypeInfo> defaultSourceOf(IUnknown* object);
// The source's connection point for events; null when it offers none.
Ref<IConnectionPoint> connectionPointOf(IUnknown* source, const IID& events);

// The base of a sink on another object's event interface: it answers for that interface's
// identifier as its IDispatch, gives no type information of its own, and holds its advise
// until it is cut. Derived answers Invoke.
template <class Derived>
class EventSink : public NoTypeInfo<Object<Derived, IDispatch>> {
public:
    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {expose<Derived, IDispatch>()};
        return table;
    }

    // The source may ask for its event interface by its own identifier.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && !IsEqualIID(events_, IID_NULL) && IsEqualIID(iid, events_)) {
            *out = static_cast<IDispatch*>(this);
            this->AddRef();
            return S_OK;
        }
        return Object<Derived, IDispatch>::QueryInterface(iid, out);
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }

protected:
    // Advises the sink on the source's connection point for events; on failure says why and holds nothing.
    bool advise(IUnknown* source, const IID& events, std::string& why) {
        events_ = events;
        Ref<IConnectionPoint> point = connectionPointOf(source, events);
        if (!point) {
            why = "it offers no connection point for its event interface";
            return false;
        }
        DWORD cookie = 0;
        if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) {
            why = "it refuses our event sink";
            return false;
        }
        point_ = point;
        cookie_ = cookie;
        return true;
    }

    void unadvise() {
        if (!point_) return;
        Ref<IConnectionPoint> point = point_;
        point_.reset();
        point->Unadvise(cookie_);
    }

private:
    IID events_ = IID_NULL;
    Ref<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace sorvanel::win32::com
