#include "win32/control/process_module.h"

#include "win32/platform/win32_platform.h"

namespace sorvanel::win32 {

Win32Platform& processPlatform() {
    static Win32Platform* platform = new Win32Platform;
    return *platform;
}

Module& processModule() {
    // Never destroyed: the host services it holds may only be released while their
    // servers are still there, which the end of the process does not promise.
    static Module* module = new Module(processPlatform());
    return *module;
}

}  // namespace sorvanel::win32
