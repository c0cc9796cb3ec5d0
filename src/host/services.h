#pragma once

#include <cstdint>
#include <string>

#include "automation/variant.h"

namespace sorvanel {

// The host's store of named parameters, called early-bound in this method order.
class ParameterService {
public:
    virtual ~ParameterService() = default;
    virtual std::int16_t SetParameter(const std::string& name, Variant& value) = 0;
    virtual Variant GetParameter(const std::string& name) = 0;
};

// The host's file-name and function service; the control uses its first and sixth method.
class HostService {
public:
    virtual ~HostService() = default;
    virtual void ExecuteFunction(std::int32_t number) = 0;
    virtual std::string ResolveFileName(const std::string& name) = 0;
};

// The host parameter paths the control reads and writes.
namespace param {
inline constexpr const char* OcxName = "Ch-1.intern<.ocxname>";
inline constexpr const char* CurrentMachine = "Ch-1.intern<.aktuelle_maschine>";
inline constexpr const char* Resolution = "parameter<.aufloesung>";
inline constexpr const char* Arabic = "Ch-1.param_client<.arabisch>";
inline constexpr const char* BackgroundPicture = "Ch-1.param_client<.hintergrundgrafik>";
}  // namespace param

}  // namespace sorvanel
