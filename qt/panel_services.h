#pragma once

#include <memory>
#include <string>

#include "automation/dispatch.h"
#include "host/services.h"

namespace sorvanel::qt {

// What a Qt host gives the panel and its outside controls. The three create
// functions stand for the host's component runtime: each returns the host's
// service (a new or a shared instance) or throws a Failure; an empty result
// counts as "cannot create object".
class PanelServices {
public:
    virtual ~PanelServices() = default;

    virtual std::shared_ptr<ParameterService> createParameterService() = 0;
    virtual std::shared_ptr<HostService> createHostService() = 0;
    // The error messenger: an object with ErrMessage(number, description,
    // source, procedure, firstReport) and CloseMe().
    virtual Object createErrorMessenger() = 0;

    // The language the host shows its texts in, as the language table names it ("en", "de", "ar").
    virtual std::string language() { return "en"; }

    // A report that no messenger took.
    virtual void lastResort(const std::string& line);
    // What a stand-in could not show as asked, such as a heading whose language the
    // language table lacks; written to standard error.
    virtual void warning(const std::string& text);
    // A message box that was shown without anyone to close it (no screen); the
    // platform closes it by itself.
    virtual void unattendedMessage(const std::string& text);
};

}  // namespace sorvanel::qt
