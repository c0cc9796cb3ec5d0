/*
 * Loads the type descriptions on first use and hands out borrowed pointers to them. The three
 * ITypeInfo getters share one static Library, built by whichever is called first, while
 * typeLibrary asks com::moduleTypeLibrary on each call.
 */
#include "win32/control/type_library.h"

#include "win32/com/guids.h"
#include "win32/com/type_library.h"

namespace sorvanel::win32 {

namespace {

// Kept for the life of the process: the module's objects hand them out freely.
struct Library {
    ITypeInfo* dispatch = nullptr;
    ITypeInfo* methods = nullptr;
    ITypeInfo* coclass = nullptr;

    Library() {
        ITypeLib* library = com::moduleTypeLibrary();
        if (library == nullptr) return;
        library->GetTypeInfoOfGuid(IID__Sorvanel, &dispatch);
        library->GetTypeInfoOfGuid(CLSID_Sorvanel, &coclass);
        // Derived from the dispatch description, so it stays null when that lookup failed.
        if (dispatch) methods = com::methodTableOf(dispatch);
    }
};

const Library& library() {
    static const Library loaded;
    return loaded;
}

}  // namespace

ITypeLib* typeLibrary() { return com::moduleTypeLibrary(); }
ITypeInfo* interfaceTypeInfo() { return library().methods; }
ITypeInfo* dispatchTypeInfo() { return library().dispatch; }
ITypeInfo* classTypeInfo() { return library().coclass; }

}  // namespace sorvanel::win32
