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

// Leaves a failure as the thread's error information, the runtime's number with its text
// and source, and returns its control-facility code, which failureOf reads back.
HRESULT raise(int number, const wchar_t* description, const wchar_t* source);

}  // namespace sorvanel::win32
