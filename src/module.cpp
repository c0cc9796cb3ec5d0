/*
 * Spares callers a pointer test: an empty result from the platform becomes a CannotCreateObject
 * failure and leaves the member empty, otherwise a reference is returned.
 */
#include "module.h"

#include "automation/failure.h"

namespace sorvanel {

ParameterService& Module::parameterService() {
    if (!parameterService_) parameterService_ = platform.createParameterService();
    if (!parameterService_) throw failure(err::CannotCreateObject);
    return *parameterService_;
}

HostService& Module::hostService() {
    if (!hostService_) hostService_ = platform.createHostService();
    if (!hostService_) throw failure(err::CannotCreateObject);
    return *hostService_;
}

}  // namespace sorvanel
