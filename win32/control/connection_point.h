#pragma once

#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "win32/com/enumerator.h"
#include "win32/com/object.h"

namespace sorvanel::win32 {

class Control;

// The control's one connection point, for the event interface __Sorvanel. The panel
// raises no events, so sinks are only kept until they are unadvised.
class ConnectionPoint final : public com::Object<ConnectionPoint, IConnectionPoint> {
public:
    static const auto& interfaces() {
        static constexpr com::InterfaceEntry table[] = {com::expose<ConnectionPoint, IConnectionPoint>()};
        return table;
    }

    explicit ConnectionPoint(Control& control);
    ~ConnectionPoint() override;

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

private:
    Control& control_;
};

}  // namespace sorvanel::win32
