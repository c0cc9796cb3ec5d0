#pragma once

#include <windows.h>
#include <oaidl.h>

#include "automation/variant.h"

namespace sorvanel::win32 {

// A VARIANT that clears itself.
class ComVariant {
public:
    ComVariant() { VariantInit(&v_); }
    ComVariant(const ComVariant&) = delete;
    ComVariant& operator=(const ComVariant&) = delete;
    ~ComVariant() { VariantClear(&v_); }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    VARIANT* put() { VariantClear(&v_); return &v_; }

private:
    VARIANT v_;
};

// The core's value of an automation VARIANT, references followed.
Variant fromVariant(const VARIANT& v);
// The automation VARIANT of a core value, written into out (which must be cleared).
void toVariant(const Variant& value, VARIANT& out);

}  // namespace sorvanel::win32
