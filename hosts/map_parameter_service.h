#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "automation/variant.h"
#include "host/services.h"

namespace sorvanel {

// The host's parameters in a map that the host owns and keeps while the service lives:
// a name never set reads as Empty, and what the panel sets the host sees at once.
class MapParameterService : public ParameterService {
public:
    explicit MapParameterService(std::map<std::string, Variant>& values) : values_(values) {}

    std::int16_t SetParameter(const std::string& name, Variant& value) override;
    Variant GetParameter(const std::string& name) override;

private:
    std::map<std::string, Variant>& values_;
};

}  // namespace sorvanel
