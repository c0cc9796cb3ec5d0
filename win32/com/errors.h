#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "automation/failure.h"

namespace sorvanel::win32 {

// The runtime's failure for a failed COM call: a control-facility code gives its own
// number, other codes keep the HRESULT; the description comes from the call's error
// information when it left some.
Failure failureOf(HRESULT hr, const EXCEPINFO* info = nullptr);

// Whether a failed creation means the class cannot be reached from this process: not registered (or only in
// the other bitness), its registration incomplete, its module missing or not loadable, or its interface not
// to be handed across to this process.
bool classUnreachable(HRESULT hr);

// The runtime's failure for creating the class named source: 429 under source when it cannot be reached.
Failure creationFailure(HRESULT hr, const std::string& source);

// Throws failureOf(hr) when hr is a failure; picks up the thread's error information.
void check(HRESULT hr);

// Leaves a failure as the thread's error information, the runtime's number with its text
// and source, and returns its control-facility code, which failureOf reads back.
HRESULT raise(int number, const wchar_t* description, const wchar_t* source);

}  // namespace sorvanel::win32
