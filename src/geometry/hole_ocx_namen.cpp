/*
 * Asks the platform for the name; a failure is reported and leaves the text empty.
 */
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"

namespace sorvanel {

std::string HoleOCXNamen(Module& module) {
    Reporting proc(module, "HoleOCXNamen");
    std::string name;
    proc.statement([&] { name = module.platform.executableName(); });
    return name;
}

}  // namespace sorvanel
