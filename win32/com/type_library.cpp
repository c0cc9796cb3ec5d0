#include "win32/com/type_library.h"

#include <oleauto.h>

#include "win32/com/module_state.h"

namespace sorvanel::win32::com {

ITypeLib* moduleTypeLibrary() {
    static ITypeLib* const library = [] {
        ITypeLib* loaded = nullptr;
        if (FAILED(LoadTypeLibEx(ModuleState::fileName().c_str(), REGKIND_NONE, &loaded))) loaded = nullptr;
        return loaded;
    }();
    return library;
}

ITypeInfo* methodTableOf(ITypeInfo* dispatch) {
    // A dual interface's dispatch description refers to its method table as implemented type -1.
    HREFTYPE ref = 0;
    ITypeInfo* methods = nullptr;
    if (SUCCEEDED(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref))) dispatch->GetRefTypeInfo(ref, &methods);
    return methods;
}

}  // namespace sorvanel::win32::com
