/*
 * Supplies a QML panel's services and routes what they report to callbacks, skipping those not
 * set. The parameter and host services are made at the first request and shared from then on,
 * while each messenger is new.
 */
#include "quick/item_services.h"

#include "hosts/map_parameter_service.h"
#include "hosts/tree_host_service.h"

namespace sorvanel::quick {

Q_LOGGING_CATEGORY(panelLog, "CleaningPanel", QtInfoMsg)

std::shared_ptr<ParameterService> ItemServices::createParameterService() {
    if (!parameterService_) parameterService_ = std::make_shared<MapParameterService>(parameters);
    return parameterService_;
}

std::shared_ptr<HostService> ItemServices::createHostService() {
    if (!hostService_)
        hostService_ = std::make_shared<TreeHostService>(tree, [this](std::int32_t function) {
            // Looked up at each call, so execute may be set after the service was made.
            if (execute) execute(function);
        });
    return hostService_;
}

Object ItemServices::createErrorMessenger() {
    // Both callbacks share this count: three reports and a close call closed(3), even if report is
    // unset.
    auto taken = std::make_shared<std::uint64_t>(0);
    return std::make_shared<ErrorMessenger>(
        [this, taken](const Report& r) {
            ++*taken;
            if (report) report(r);
        },
        [this, taken] {
            if (closed) closed(*taken);
        });
}

void ItemServices::lastResort(const std::string& line) { qCWarning(panelLog, "%s", line.c_str()); }

void ItemServices::warning(const std::string& text) { qCWarning(panelLog, "%s", text.c_str()); }

void ItemServices::unattendedMessage(const std::string& text) { qCWarning(panelLog, "message box: %s", text.c_str()); }

void QuickPlatform::messageBox(const std::string& text) {
    if (showMessage) showMessage(text);
    else host().unattendedMessage(text);
}

}  // namespace sorvanel::quick
