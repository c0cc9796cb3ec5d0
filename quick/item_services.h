#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QLoggingCategory>

#include "automation/variant.h"
#include "hosts/error_messenger.h"
#include "hosts/file_tree.h"
#include "qt/panel_services.h"
#include "qt/qt_platform.h"

namespace sorvanel::quick {

// What the item says on its own, through Qt's logging under its QML type's name, which Qt's
// default message pattern puts before each line ("CleaningPanel: ..."); a host filters it by
// that name (QT_LOGGING_RULES="CleaningPanel.warning=false") or its own message handler.
// Its debug lines, off unless asked for (QT_LOGGING_RULES="CleaningPanel.debug=true"), say
// when a teardown closes the error messenger.
Q_DECLARE_LOGGING_CATEGORY(panelLog)

// The host a QML item plays for its panel: the parameters and the tree it was
// given, every executed function and error report handed on to the item, and each close of
// a messenger with the number of reports it took.
class ItemServices : public qt::PanelServices {
public:
    std::map<std::string, Variant> parameters;
    std::optional<FileTree> tree;
    std::string hostLanguage = "en";
    std::function<void(std::int32_t)> execute;
    std::function<void(const Report&)> report;
    std::function<void(std::uint64_t reports)> closed;

    std::shared_ptr<ParameterService> createParameterService() override;
    std::shared_ptr<HostService> createHostService() override;
    Object createErrorMessenger() override;
    std::string language() override { return hostLanguage; }
    void lastResort(const std::string& line) override;
    void warning(const std::string& text) override;
    void unattendedMessage(const std::string& text) override;

private:
    std::shared_ptr<ParameterService> parameterService_;
    std::shared_ptr<HostService> hostService_;
};

// The Qt platform with its message boxes handed to the item, which has no widgets to show them with.
class QuickPlatform : public qt::QtPlatform {
public:
    using QtPlatform::QtPlatform;
    std::function<void(const std::string&)> showMessage;
    void messageBox(const std::string& text) override;
};

}  // namespace sorvanel::quick
