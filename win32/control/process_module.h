#pragma once

#include "module.h"

namespace sorvanel::win32 {

class Win32Platform;

// The state every panel of this process shares, on the Windows platform, and its platform.
Module& processModule();
Win32Platform& processPlatform();

}  // namespace sorvanel::win32
