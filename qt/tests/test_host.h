#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "module.h"
#include "hosts/file_tree.h"
#include "qt/host.h"
#include "qt/panel_widget.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt::test {

// A host that keeps what the panel did: parameters, executed functions,
// reports and messages.
class TestHost : public QtHost {
public:
    std::map<std::string, Variant> parameters;
    std::optional<FileTree> tree;
    std::string hostLanguage = "en";
    std::vector<std::int32_t> executed;
    std::vector<std::string> reports;   // "procedure: number description"
    std::vector<std::string> messages;  // message boxes nobody could close

    std::shared_ptr<ParameterService> createParameterService() override {
        struct Service : ParameterService {
            TestHost& host;
            explicit Service(TestHost& h) : host(h) {}
            std::int16_t SetParameter(const std::string& name, Variant& value) override {
                host.parameters[name] = value;
                return 0;
            }
            Variant GetParameter(const std::string& name) override {
                auto it = host.parameters.find(name);
                return it == host.parameters.end() ? Variant() : it->second;
            }
        };
        return std::make_shared<Service>(*this);
    }

    std::shared_ptr<HostService> createHostService() override {
        struct Service : HostService {
            TestHost& host;
            explicit Service(TestHost& h) : host(h) {}
            void ExecuteFunction(std::int32_t number) override { host.executed.push_back(number); }
            std::string ResolveFileName(const std::string& name) override {
                if (!host.tree) throw failure(err::FileNotFound, "HostService");
                return host.tree->resolve(name);
            }
        };
        return std::make_shared<Service>(*this);
    }

    Object createErrorMessenger() override {
        struct Messenger : Dispatch {
            TestHost& host;
            explicit Messenger(TestHost& h) : host(h) {}
            std::string className() override { return "ErrorMessenger"; }
            Variant get(std::string_view, std::span<const Variant>) override { throw failure(err::MemberNotSupported); }
            void put(std::string_view, std::span<const Variant>, const Variant&) override {
                throw failure(err::MemberNotSupported);
            }
            Variant call(std::string_view method, std::span<Variant> args) override {
                if (method == "ErrMessage")
                    host.reports.push_back(toText(args[3]) + ": " + toText(args[0]) + " " + toText(args[1]));
                return {};
            }
        };
        return std::make_shared<Messenger>(*this);
    }

    std::string language() override { return hostLanguage; }
    void lastResort(const std::string& line) override { reports.push_back("last resort: " + line); }
    void unattendedMessage(const std::string& text) override { messages.push_back(text); }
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
        widget = std::make_unique<PanelWidget>(module, host, parent, PanelOptions{false});
        return *widget;
    }

    TestHost host;
    QtPlatform platform{host, "Sorvanel", 20261222u};
    Module module{platform};
    std::unique_ptr<PanelWidget> widget;
};

inline std::map<std::string, Variant> at(std::int32_t resolution, bool picture = false, std::int32_t machine = 3) {
    std::map<std::string, Variant> p{{param::Resolution, resolution}, {param::CurrentMachine, machine}};
    if (picture) p[param::BackgroundPicture] = Boolean{true};
    return p;
}

}  // namespace sorvanel::qt::test
