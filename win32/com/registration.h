#pragma once

#include <windows.h>

namespace sorvanel::win32 {

// Writes the class, its ProgID, its control keys and the type library into the registry.
HRESULT registerServer();
// Removes every key that registerServer wrote.
HRESULT unregisterServer();

}  // namespace sorvanel::win32
