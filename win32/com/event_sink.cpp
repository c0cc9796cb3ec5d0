/*
 * Finds an object's default event interface from its class's type information, and the connection
 * point to subscribe to it. Each function turns a failed step into a null Ref, so callers have one
 * thing to test.
 */
#include "win32/com/event_sink.h"

namespace sorvanel::win32::com {

Ref<ITypeInfo> defaultSourceOf(IUnknown* object) {
    Ref<IProvideClassInfo> provider;
    Ref<ITypeInfo> coclass;
    if (FAILED(object->QueryInterface(IID_IProvideClassInfo, provider.putVoid())) ||
        FAILED(provider->GetClassInfo(coclass.put())) || !coclass)
        return {};
    TYPEATTR* attributes = nullptr;
    if (FAILED(coclass->GetTypeAttr(&attributes))) return {};
    // The count is copied out because the attributes are given back before the loop runs.
    const UINT count = attributes->cImplTypes;
    coclass->ReleaseTypeAttr(attributes);
    // Both bits must be set: a default interface that is no source, or a source that is not the
    // default, is passed over.
    constexpr INT DefaultSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
    for (UINT i = 0; i < count; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        Ref<ITypeInfo> source;
        if (SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)) && (flags & DefaultSource) == DefaultSource &&
            SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)) && SUCCEEDED(coclass->GetRefTypeInfo(ref, source.put())))
            return source;
    }
    return {};
}

Ref<IConnectionPoint> connectionPointOf(IUnknown* source, const IID& events) {
    Ref<IConnectionPointContainer> points;
    Ref<IConnectionPoint> point;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, points.putVoid())) ||
        FAILED(points->FindConnectionPoint(events, point.put())))
        return {};
    return point;
}

}  // namespace sorvanel::win32::com
