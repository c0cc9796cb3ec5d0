#include "win32/control/type_library.h"

#include <oleauto.h>

#include "win32/com/guids.h"
#include "win32/com/module_state.h"

namespace sorvanel::win32 {

namespace {

// Kept for the life of the process: the module's objects hand them out freely.
struct Library {
    ITypeLib* library = nullptr;
    ITypeInfo* dispatch = nullptr;
    ITypeInfo* methods = nullptr;
    ITypeInfo* coclass = nullptr;

    Library() {
        if (FAILED(LoadTypeLibEx(ModuleState::fileName().c_str(), REGKIND_NONE, &library))) return;
        library->GetTypeInfoOfGuid(IID__Sorvanel, &dispatch);
        library->GetTypeInfoOfGuid(CLSID_Sorvanel, &coclass);
        if (dispatch) {
            // A dual interface's dispatch description refers to its method table as implemented type -1.
            HREFTYPE ref = 0;
            if (SUCCEEDED(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)))
                dispatch->GetRefTypeInfo(ref, &methods);
        }
    }
};

const Library& library() {
    static const Library loaded;
    return loaded;
}

}  // namespace

ITypeLib* typeLibrary() { return library().library; }
ITypeInfo* interfaceTypeInfo() { return library().methods; }
ITypeInfo* dispatchTypeInfo() { return library().dispatch; }
ITypeInfo* classTypeInfo() { return library().coclass; }

}  // namespace sorvanel::win32
