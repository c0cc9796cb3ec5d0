#pragma once

#include <cstdint>

#include "automation/variant.h"

namespace sorvanel {

// The messenger that receives the reports of every panel of the process.
struct ErrorReporterState {
    Object Messenger;
    std::int16_t ReportCount = 0;
};

}  // namespace sorvanel
