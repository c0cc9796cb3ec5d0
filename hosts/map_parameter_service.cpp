/*
 * Sets and reads work on the host's map itself, and reading an unset name adds no entry.
 */
#include "hosts/map_parameter_service.h"

namespace sorvanel {

std::int16_t MapParameterService::SetParameter(const std::string& name, Variant& value) {
    values_[name] = value;
    return 0;
}

Variant MapParameterService::GetParameter(const std::string& name) {
    auto it = values_.find(name);
    return it == values_.end() ? Variant() : it->second;
}

}  // namespace sorvanel
