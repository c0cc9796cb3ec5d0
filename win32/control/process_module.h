#pragma once

#include "module.h"

namespace sorvanel::win32 {

// The state every panel of this process shares, on the Windows platform.
Module& processModule();

}  // namespace sorvanel::win32
