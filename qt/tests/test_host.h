/*
 * Lets a test run a panel against a recording host and then read what the panel did. Process
 * builds a TestHost, a platform on it and a module on that, and create() puts a widget on top. The
 * services the host hands out write back into the host's vectors, which tests compare with what
 * they expect.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "module.h"
#include "hosts/error_messenger.h"
#include "hosts/file_tree.h"
#include "hosts/map_parameter_service.h"
#include "hosts/tree_host_service.h"
#include "qt/panel_services.h"
#include "qt/panel_widget.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt::test {

// A host that keeps what the panel did: parameters, executed functions,
// reports and messages.
class TestHost : public PanelServices {
public:
    std::map<std::string, Variant> parameters;
    std::optional<FileTree> tree;
    std::string hostLanguage = "en";
    std::vector<std::int32_t> executed;
    std::vector<std::string> reports;   // "procedure: number description"
    std::vector<std::string> messages;  // message boxes nobody could close
    std::vector<std::string> warnings;

    std::shared_ptr<ParameterService> createParameterService() override {
        return std::make_shared<MapParameterService>(parameters);
    }
    std::shared_ptr<HostService> createHostService() override {
        // The callback keeps a bare pointer to this host, so the host must outlive the service.
        return std::make_shared<TreeHostService>(tree, [this](std::int32_t number) { executed.push_back(number); });
    }
    Object createErrorMessenger() override {
        return std::make_shared<ErrorMessenger>([this](const Report& r) {
            // Procedure OpenIni with number 75 gives "OpenIni: 75 Path/File access error", which
            // tests compare as a whole string.
            reports.push_back(r.procedure + ": " + r.numberAsWritten + " " + r.description);
        });
    }

    std::string language() override { return hostLanguage; }
    void lastResort(const std::string& line) override { reports.push_back("last resort: " + line); }
    void unattendedMessage(const std::string& text) override { messages.push_back(text); }
    void warning(const std::string& text) override { warnings.push_back(text); }
};

// A panel in its own process, its timers ticking only when the test says so.
struct Process {
    explicit Process(std::map<std::string, Variant> parameters = {}, std::optional<FileTree> tree = std::nullopt,
                     std::string language = "en") {
        host.parameters = std::move(parameters);
        host.tree = std::move(tree);
        host.hostLanguage = std::move(language);
    }
    PanelWidget& create(QWidget* parent = nullptr) {
        // On a second call the new widget is built before the old one is destroyed, and references
        // returned earlier then dangle.
        widget = std::make_unique<PanelWidget>(module, host, parent, PanelOptions{false});
        return *widget;
    }

    // Order matters: each member is built on those above it, and destruction runs backwards, so
    // the widget goes first. The constructor body fills in the host's fields after the platform
    // and module exist.
    TestHost host;
    QtPlatform platform{host, "Sorvanel", 20261222u};
    Module module{platform};
    std::unique_ptr<PanelWidget> widget;
};

// at(1024) gives resolution 1024 and machine 3. Without a picture the BackgroundPicture key is
// absent, not false.
inline std::map<std::string, Variant> at(std::int32_t resolution, bool picture = false, std::int32_t machine = 3) {
    std::map<std::string, Variant> p{{param::Resolution, resolution}, {param::CurrentMachine, machine}};
    if (picture) p[param::BackgroundPicture] = Boolean{true};
    return p;
}

// Threads of Qt's pools in this process, by the name Qt gives them.
inline int pooledThreads() {
    int n = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        // The kernel ends comm with a newline, hence trimmed(). A thread that ended since the
        // listing fails to open and is not counted.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") ++n;
    }
    return n;
}

}  // namespace sorvanel::qt::test
