#pragma once

#include <windows.h>
#include <oaidl.h>

#include "win32/com/object.h"

namespace sorvanel::win32::com {

// An object whose one interface is the dual interface I, which answers for IDispatch too.
template <class Derived, class I>
class DualObject : public Object<Derived, I> {
public:
    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {expose<Derived, I>(), expose<Derived, IDispatch, I>()};
        return table;
    }
};

}  // namespace sorvanel::win32::com
