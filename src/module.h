#pragma once

#include <memory>

#include "errors/error_reporter_state.h"
#include "geometry/screen_metrics.h"
#include "host/services.h"
#include "ini/ini_store.h"
#include "platform/platform.h"

namespace sorvanel {

// The state shared by every panel of one process. The process owns one; each
// panel is given it by reference.
class Module {
public:
    explicit Module(Platform& host) : platform(host) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    Platform& platform;
    ScreenMetrics screen;
    IniStore ini;
    ErrorReporterState reporter;
    // Whether the panel of the running call has been let go (see PanelCall); null outside a call.
    const bool* callEnded = nullptr;

    // The host services, created on first use and kept; a failed creation is tried
    // again at the next use.
    ParameterService& parameterService();
    HostService& hostService();

private:
    std::shared_ptr<ParameterService> parameterService_;
    std::shared_ptr<HostService> hostService_;
};

}  // namespace sorvanel
