#pragma once

#include <windows.h>
#include <oaidl.h>

#include "automation/dispatch.h"
#include "win32/com/object.h"

namespace sorvanel::win32 {

// A COM object reached by member name through its IDispatch.
class ComDispatch : public Dispatch {
public:
    explicit ComDispatch(IDispatch* dispatch) : dispatch_(dispatch) {}

    std::string className() override;
    Variant get(std::string_view member, std::span<const Variant> args = {}) override;
    void put(std::string_view member, std::span<const Variant> args, const Variant& value) override;
    // Arguments go by reference, as the runtime passes variables, and are written back;
    // a truth value goes by value, as the runtime passes the result of a comparison.
    Variant call(std::string_view method, std::span<Variant> args) override;
    using Dispatch::put;

    IDispatch* dispatch() const { return dispatch_.get(); }

private:
    DISPID idOf(std::string_view member);

    com::Ref<IDispatch> dispatch_;
};

}  // namespace sorvanel::win32
