/*
 * Translates values between automation VARIANTs and the core's Variant. On the way in, references
 * are resolved first, then types with a direct counterpart are read as they are and the rest go
 * through VariantChangeType and back into fromVariant. On the way out, strings and object
 * references are handed over so that the receiver's VariantClear releases them.
 */
#include "win32/com/variant.h"

#include <oleauto.h>

#include "automation/failure.h"
#include "win32/com/errors.h"
#include "win32/com/object.h"
#include "win32/com/text.h"
#include "win32/platform/com_dispatch.h"

namespace sorvanel::win32 {

namespace {

Variant fromObject(IUnknown* unknown) {
    // A null pointer is a valid value, an empty object reference, and not an error.
    if (unknown == nullptr) return Object{};
    com::Ref<IDispatch> dispatch;
    check(unknown->QueryInterface(IID_IDispatch, dispatch.putVoid()));
    return Object(std::make_shared<ComDispatch>(dispatch.get()));
}

// Types the core has no own kind for arrive as the nearest kind it has.
Variant changedTo(const VARIANT& v, VARTYPE type) {
    // The recursion ends after one step, because the callers ask for VT_I4 or VT_R8, which
    // fromVariant reads directly.
    ComVariant changed;
    check(VariantChangeType(changed.get(), const_cast<VARIANT*>(&v), 0, type));
    return fromVariant(*changed.get());
}

}  // namespace

Variant fromVariant(const VARIANT& v) {
    const VARTYPE type = V_VT(&v);
    // A script variable arrives in this form, so the VARIANT behind it is read in place, without
    // the copy that other references need.
    if (type == (VT_BYREF | VT_VARIANT)) {
        if (V_VARIANTREF(&v) == nullptr) throw failure(err::InvalidCall);
        return fromVariant(*V_VARIANTREF(&v));
    }
    if (type & VT_BYREF) {
        VARIANT copy;
        VariantInit(&copy);
        check(VariantCopyInd(&copy, const_cast<VARIANT*>(&v)));
        Variant value = fromVariant(copy);
        VariantClear(&copy);
        return value;
    }
    switch (type) {
        case VT_EMPTY: return Variant{};
        case VT_NULL: return Null{};
        // Any nonzero value counts as true, not just VARIANT_TRUE, which is -1.
        case VT_BOOL: return Boolean{V_BOOL(&v) != VARIANT_FALSE};
        case VT_UI1: return V_UI1(&v);
        case VT_I2: return static_cast<std::int16_t>(V_I2(&v));
        case VT_I4: return static_cast<std::int32_t>(V_I4(&v));
        case VT_R4: return V_R4(&v);
        case VT_R8: return V_R8(&v);
        case VT_BSTR: return narrow(V_BSTR(&v));
        case VT_DISPATCH: return fromObject(V_DISPATCH(&v));
        case VT_UNKNOWN: return fromObject(V_UNKNOWN(&v));
        // These all fit a 32-bit Long without loss; a VT_UI2 of 65535 would not fit the 16-bit
        // Integer.
        case VT_I1:
        case VT_UI2:
        case VT_INT: return changedTo(v, VT_I4);
        case VT_ERROR: return static_cast<std::int32_t>(V_ERROR(&v));
        // Double is wide enough for a VT_UI4 of 4294967295, which a Long cannot hold; a type with
        // no numeric form, such as an array, fails in the conversion.
        default: return changedTo(v, VT_R8);
    }
}

void toVariant(const Variant& value, VARIANT& out) {
    VariantInit(&out);
    switch (value.type()) {
        case Variant::Type::Empty: break;
        case Variant::Type::Null: V_VT(&out) = VT_NULL; break;
        case Variant::Type::Boolean:
            V_VT(&out) = VT_BOOL;
            V_BOOL(&out) = value.as<Boolean>().value ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Variant::Type::Byte: V_VT(&out) = VT_UI1; V_UI1(&out) = value.as<std::uint8_t>(); break;
        case Variant::Type::Integer: V_VT(&out) = VT_I2; V_I2(&out) = value.as<std::int16_t>(); break;
        case Variant::Type::Long: V_VT(&out) = VT_I4; V_I4(&out) = value.as<std::int32_t>(); break;
        case Variant::Type::Single: V_VT(&out) = VT_R4; V_R4(&out) = value.as<float>(); break;
        case Variant::Type::Double: V_VT(&out) = VT_R8; V_R8(&out) = value.as<double>(); break;
        case Variant::Type::Text: {
            // The string is made before out is tagged, so a failed allocation leaves out as
            // VT_EMPTY.
            Bstr text(value.as<std::string>());
            V_VT(&out) = VT_BSTR;
            V_BSTR(&out) = text.detach();
            break;
        }
        case Variant::Type::Reference: {
            const Object& object = value.as<Object>();
            V_VT(&out) = VT_DISPATCH;
            // Set before the checks below, so that an empty reference, or a throw, leaves a valid
            // null pointer behind.
            V_DISPATCH(&out) = nullptr;
            if (!object) break;
            auto* com = dynamic_cast<ComDispatch*>(object.get());
            // Only objects that came from COM can go back to it.
            if (com == nullptr) throw failure(err::TypeMismatch);
            V_DISPATCH(&out) = com->dispatch();
            // The VARIANT owns a reference of its own, which VariantClear gives back later.
            V_DISPATCH(&out)->AddRef();
            break;
        }
    }
}

}  // namespace sorvanel::win32
