#pragma once

#include <windows.h>

#include "win32/com/server.h"

namespace sorvanel::win32::com {

// Writes each class, its ProgID, a control's keys and the module's type library into the registry.
HRESULT registerServer(const Server& server);
// Removes every key that registerServer wrote.
HRESULT unregisterServer(const Server& server);

}  // namespace sorvanel::win32::com
