#pragma once

#include <windows.h>
#include <oaidl.h>

namespace sorvanel::win32 {

// The control's type library, loaded once from the module's own resource, and the
// type descriptions dispatch and class information are answered from. Each returns
// a borrowed pointer, or null when the library cannot be loaded.
ITypeLib* typeLibrary();
// _Sorvanel as its method table describes it, which DispInvoke calls through.
ITypeInfo* interfaceTypeInfo();
// _Sorvanel as a dispatch interface, for GetTypeInfo.
ITypeInfo* dispatchTypeInfo();
// The class Sorvanel.
ITypeInfo* classTypeInfo();

}  // namespace sorvanel::win32
