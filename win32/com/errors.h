#pragma once

#include <windows.h>
#include <oaidl.h>

#include "automation/failure.h"

namespace sorvanel::win32 {

// The runtime's failure for a failed COM call: a control-facility code gives its own
// number, other codes keep the HRESULT; the description comes from the call's error
// information when it left some.
Failure failureOf(HRESULT hr, const EXCEPINFO* info = nullptr);

// Throws failureOf(hr) when hr is a failure; picks up the thread's error information.
void check(HRESULT hr);

}  // namespace sorvanel::win32
