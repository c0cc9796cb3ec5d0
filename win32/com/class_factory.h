#pragma once

#include <windows.h>
#include <unknwn.h>

#include "win32/com/object.h"

namespace sorvanel::win32::com {

// Hands out new controls; its locks keep the module loaded.
class ClassFactory final : public Object<ClassFactory, IClassFactory> {
public:
    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {expose<ClassFactory, IClassFactory>()};
        return table;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL lock) override;
};

}  // namespace sorvanel::win32::com
