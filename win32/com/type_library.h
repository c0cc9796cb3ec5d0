#pragma once

#include <windows.h>
#include <oaidl.h>

namespace sorvanel::win32::com {

// The type library this module carries as its resource 1 TYPELIB, loaded once and kept
// for the life of the process, as the module's objects hand its descriptions out freely.
// Borrowed; null when it cannot be loaded.
ITypeLib* moduleTypeLibrary();

// The method table of a dual interface, from its dispatch description; null when it has
// none. The caller owns the reference.
ITypeInfo* methodTableOf(ITypeInfo* dispatch);

}  // namespace sorvanel::win32::com
