/*
 * Receives the footer bar's events and turns two of them into calls on KeyEvents. connect takes
 * the event interface's IID and the two DISPIDs from the bar's type information, then advises;
 * Invoke compares the incoming DISPID with those two. disconnect clears keys_ before it unadvises,
 * and Invoke tests keys_ before it looks at the arguments, so an event that arrives in between
 * ends in S_OK.
 */
#include "win32/platform/footer_events.h"

#include <oleauto.h>

#include "win32/com/dispatch_arguments.h"

namespace sorvanel::win32 {

namespace {

DISPID idOf(ITypeInfo* info, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(info->GetIDsOfNames(names, 1, &id))) return DISPID_UNKNOWN;
    return id;
}

}  // namespace

bool FooterEvents::connect(IUnknown* bar, std::string& why) {
    com::Ref<ITypeInfo> source = com::defaultSourceOf(bar);
    if (!source) {
        why = "its class describes no default event interface";
        return false;
    }
    TYPEATTR* attributes = nullptr;
    if (FAILED(source->GetTypeAttr(&attributes))) {
        why = "its event interface cannot be read";
        return false;
    }
    // Copied out because ReleaseTypeAttr frees the structure that holds it.
    const IID events = attributes->guid;
    source->ReleaseTypeAttr(attributes);
    down_ = idOf(source.get(), L"TasteMouseDown");
    up_ = idOf(source.get(), L"TasteMouseUP");
    if (down_ == DISPID_UNKNOWN || up_ == DISPID_UNKNOWN) {
        why = "its event interface has no TasteMouseDown or no TasteMouseUP";
        return false;
    }
    return advise(bar, events, why);
}

void FooterEvents::disconnect() {
    keys_ = nullptr;
    unadvise();
}

STDMETHODIMP FooterEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                  UINT* argError) {
    if (result) VariantInit(result);
    if ((id != down_ && id != up_) || keys_ == nullptr) return S_OK;
    // Counted only after the id test, so the bar's other events may carry any number of arguments
    // and still get S_OK.
    if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    const HRESULT readable = com::readableArguments(params, argError);
    if (FAILED(readable)) return readable;
    VARIANT& argument = params->rgvarg[0];
    // The bar passes Index by reference; a bar that passes a value of another type is taken too.
    short* target = nullptr;
    short value = 0;
    if (V_VT(&argument) == (VT_BYREF | VT_I2)) {
        target = V_I2REF(&argument);
    } else {
        VARIANT converted;
        VariantInit(&converted);
        const VARIANT* from = V_VT(&argument) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(&argument) : &argument;
        if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(from), 0, VT_I2))) {
            if (argError) *argError = 0;
            return DISP_E_TYPEMISMATCH;
        }
        value = V_I2(&converted);
        target = &value;
    }
    // The handler changes this copy. If it turns 13 into 0, the 0 goes back to the bar's own short
    // when Index came as VT_BYREF | VT_I2; otherwise it goes into value and is lost on return.
    std::int16_t key = *target;
    // The panel may end anything during the call, the sink too.
    Hold hold(*this);
    if (id == down_) {
        keys_->keyDown(key);
    } else {
        keys_->keyUp(key);
    }
    *target = key;
    return S_OK;
}

}  // namespace sorvanel::win32
