/*
 * Reaches the members of a COM object by name, turning the program's own values into VARIANTs and
 * back. Each access first asks the object for the member's DISPID, then fills an argument list in
 * reverse order and passes it to one shared invoke function. Method calls can hand over variables
 * by reference, and what the object leaves in them is copied back after the call. An exception
 * raised by the object is rethrown as a C++ Failure carrying its details.
 */
#include "win32/platform/com_dispatch.h"

#include <ocidl.h>
#include <oleauto.h>

#include <vector>

#include "win32/com/errors.h"
#include "win32/com/text.h"
#include "win32/com/variant.h"

namespace sorvanel::win32 {

namespace {

// Arguments of IDispatch::Invoke, which takes them last to first.
class Arguments {
public:
    // Each element starts as Empty, so the destructor can clear the list even when a conversion
    // throws halfway.
    explicit Arguments(std::size_t count) : values_(count) {
        for (VARIANT& v : values_) VariantInit(&v);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    // Clearing a by-reference argument frees nothing; the value belongs to its entry in targets_
    // and is released there, once.
    ~Arguments() {
        for (VARIANT& v : values_) VariantClear(&v);
        for (VARIANT& v : targets_) VariantClear(&v);
    }

    // Callers count from the first argument while the storage runs backwards: of three arguments,
    // number 0 is values_[2] and number 2 is values_[0].
    VARIANT& operator[](std::size_t i) { return values_[values_.size() - 1 - i]; }
    VARIANT* data() { return values_.empty() ? nullptr : values_.data(); }
    UINT count() const { return static_cast<UINT>(values_.size()); }

    // Turns argument i into a reference to a variable of its own type holding value.
    void byReference(std::size_t i, const Variant& value) {
        // The targets get their full size at the first use and never grow, because the arguments
        // hold addresses inside them that a reallocation would invalidate.
        if (targets_.empty()) {
            targets_.resize(values_.size());
            for (VARIANT& v : targets_) VariantInit(&v);
            byReference_.resize(values_.size());
        }
        byReference_[i] = true;
        VARIANT& target = targets_[i];
        toVariant(value, target);
        VARIANT& arg = (*this)[i];
        // The reference has the type the value was converted to, so a callee expecting, say, a
        // Long by reference finds VT_BYREF | VT_I4. Types without a case of their own, Empty among
        // them, go as a reference to the whole VARIANT, which lets the callee change the type too.
        switch (V_VT(&target)) {
            case VT_BSTR: V_VT(&arg) = VT_BYREF | VT_BSTR; V_BSTRREF(&arg) = &V_BSTR(&target); break;
            case VT_R8: V_VT(&arg) = VT_BYREF | VT_R8; V_R8REF(&arg) = &V_R8(&target); break;
            case VT_R4: V_VT(&arg) = VT_BYREF | VT_R4; V_R4REF(&arg) = &V_R4(&target); break;
            case VT_I4: V_VT(&arg) = VT_BYREF | VT_I4; V_I4REF(&arg) = &V_I4(&target); break;
            case VT_I2: V_VT(&arg) = VT_BYREF | VT_I2; V_I2REF(&arg) = &V_I2(&target); break;
            case VT_UI1: V_VT(&arg) = VT_BYREF | VT_UI1; V_UI1REF(&arg) = &V_UI1(&target); break;
            case VT_BOOL: V_VT(&arg) = VT_BYREF | VT_BOOL; V_BOOLREF(&arg) = &V_BOOL(&target); break;
            case VT_DISPATCH:
                V_VT(&arg) = VT_BYREF | VT_DISPATCH;
                V_DISPATCHREF(&arg) = &V_DISPATCH(&target);
                break;
            default: V_VT(&arg) = VT_BYREF | VT_VARIANT; V_VARIANTREF(&arg) = &target; break;
        }
    }

    // What the callee left in the variable behind argument i.
    Variant written(std::size_t i) { return fromVariant(targets_[i]); }
    // byReference_ stays empty until an argument is first passed by reference, hence the test of
    // the bounds.
    bool isReference(std::size_t i) const { return i < byReference_.size() && byReference_[i]; }

private:
    std::vector<VARIANT> values_;
    std::vector<VARIANT> targets_;
    std::vector<bool> byReference_;
};

// Makes the call for get, put and call alike. With named set, the first stored argument is marked
// as DISPID_PROPERTYPUT, the new value of a property, and no result is asked for; the return value
// is then Empty.
Variant invoke(IDispatch* dispatch, DISPID id, WORD flags, Arguments& args, bool named = false) {
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), named ? &put : nullptr, args.count(), named ? 1u : 0u};
    ComVariant result;
    EXCEPINFO info{};
    UINT badArgument = 0;
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                        named ? nullptr : result.get(), &info, &badArgument);
    if (hr == DISP_E_EXCEPTION) {
        // A server may put off filling in its error details until asked, so this must run before
        // they are read.
        if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        // The failure is built before the strings are freed, since they belong to the caller of
        // Invoke and are its source.
        Failure f = failureOf(hr, &info);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        throw f;
    }
    check(hr);
    return fromVariant(*result.get());
}

}  // namespace

// The name is looked up afresh at each access; no DISPID is remembered between calls.
DISPID ComDispatch::idOf(std::string_view member) {
    Bstr name(member);
    LPOLESTR names[] = {name.get()};
    DISPID id = DISPID_UNKNOWN;
    check(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    return id;
}

std::string ComDispatch::className() {
    // An object that offers IProvideClassInfo can name its class directly. Otherwise the type
    // information of its dispatch interface has to serve, and an interface named "_Header" gives
    // "Header".
    com::Ref<IProvideClassInfo> provider = dispatch_.query<IProvideClassInfo>();
    com::Ref<ITypeInfo> info;
    if (!provider || FAILED(provider->GetClassInfo(info.put()))) {
        check(dispatch_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()));
    }
    if (!info) throw failure(err::MemberNotSupported);
    Bstr name;
    check(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr));
    std::string text = narrow(name.get());
    // A class's default interface carries its name behind an underscore.
    if (!text.empty() && text.front() == '_' && !provider) text.erase(0, 1);
    return text;
}

Variant ComDispatch::get(std::string_view member, std::span<const Variant> args) {
    const DISPID id = idOf(member);
    Arguments a(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) toVariant(args[i], a[i]);
    // Both flags are passed because the syntax of a read does not tell a property from a method
    // without side arguments; the object picks the one it has.
    return invoke(dispatch_.get(), id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, a);
}

void ComDispatch::put(std::string_view member, std::span<const Variant> args, const Variant& value) {
    const DISPID id = idOf(member);
    // One place more than the indexes, for the value. With one index, a[0] is stored second and
    // the value, a[1], first, where the named argument has to be.
    Arguments a(args.size() + 1);
    for (std::size_t i = 0; i < args.size(); ++i) toVariant(args[i], a[i]);
    toVariant(value, a[args.size()]);
    // Invoke takes the arguments last to first, so the value, named DISPID_PROPERTYPUT, comes first.
    invoke(dispatch_.get(), id, DISPATCH_PROPERTYPUT, a, true);
}

Variant ComDispatch::call(std::string_view method, std::span<Variant> args) {
    const DISPID id = idOf(method);
    Arguments a(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].holds<Boolean>()) {
            toVariant(args[i], a[i]);
        } else {
            a.byReference(i, args[i]);
        }
    }
    Variant result = invoke(dispatch_.get(), id, DISPATCH_METHOD, a);
    // Reached only when the call did not throw, so a failed call leaves the caller's variables as
    // they were. An argument may come back with another type than it went in with.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (a.isReference(i)) args[i] = a.written(i);
    }
    return result;
}

}  // namespace sorvanel::win32
