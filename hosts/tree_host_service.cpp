#include "hosts/tree_host_service.h"

#include "automation/failure.h"

namespace sorvanel {

void TreeHostService::ExecuteFunction(std::int32_t number) {
    if (execute_) execute_(number);
}

std::string TreeHostService::ResolveFileName(const std::string& name) {
    if (!tree_) throw failure(err::FileNotFound, "HostService");
    return tree_->resolve(name);
}

}  // namespace sorvanel
