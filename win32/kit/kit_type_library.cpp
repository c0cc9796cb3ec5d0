/*
 * Answers the IDispatch side of dual interfaces from the module's type library. The dispatch
 * functions reach it through describedAs, which keeps each description it finds in a list shared
 * by all threads. Pointers from methodsOf and typeInfoOf belong to that list and must not be
 * released by the caller.
 */
#include "win32/kit/kit_type_library.h"

#include <oleauto.h>

#include <deque>
#include <mutex>

#include "win32/com/dispatch_arguments.h"
#include "win32/com/type_library.h"

namespace sorvanel::kit {

namespace {

// A dual interface's dispatch description and its method table.
struct Description {
    GUID guid;
    ITypeInfo* info;
    ITypeInfo* methods;
};

// Covers search and insertion as one step, so an identifier is entered once.
std::mutex descriptionsLock;
std::deque<Description> descriptions;  // stays where it is while it grows

const Description* describedAs(REFGUID guid) {
    ITypeLib* library = typeLibrary();
    if (library == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(descriptionsLock);
    for (const Description& d : descriptions)
        if (IsEqualGUID(d.guid, guid)) return &d;
    ITypeInfo* info = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(guid, &info)) || info == nullptr) return nullptr;
    // Only found descriptions are entered, so an unknown identifier is searched for again each
    // time.
    descriptions.push_back({guid, info, win32::com::methodTableOf(info)});
    return &descriptions.back();
}

}  // namespace

ITypeLib* typeLibrary() { return win32::com::moduleTypeLibrary(); }

ITypeInfo* methodsOf(REFIID iid) {
    const Description* d = describedAs(iid);
    return d ? d->methods : nullptr;
}

ITypeInfo* typeInfoOf(REFGUID guid) {
    const Description* d = describedAs(guid);
    return d ? d->info : nullptr;
}

HRESULT dispatchTypeInfo(REFIID iid, UINT index, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* type = typeInfoOf(iid);
    if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
    // The caller will release what it gets, so the list's own reference must not be given away.
    type->AddRef();
    *info = type;
    return S_OK;
}

HRESULT dispatchNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) {
    ITypeInfo* methods = methodsOf(iid);
    if (methods == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return DispGetIDsOfNames(methods, names, count, ids);
}

HRESULT dispatchInvoke(void* face, REFIID iid, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError) {
    // The arguments are checked before anything reads them; a refusal returns at once, and the
    // method is not called.
    const HRESULT readable = win32::com::readableArguments(params, argError);
    if (FAILED(readable)) return readable;
    ITypeInfo* methods = methodsOf(iid);
    if (methods == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return DispInvoke(face, methods, id, flags, params, result, exception, argError);
}

}  // namespace sorvanel::kit
