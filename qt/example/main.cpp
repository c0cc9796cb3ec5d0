// A Qt host that shows the screen-cleaning panel until its exit key is held:
//   cleaning-screen TREE   (TREE: the folder the panel's file names resolve into)
#include <QApplication>
#include <cstdio>
#include <map>

#include "automation/failure.h"
#include "module.h"
#include "hosts/file_tree.h"
#include "qt/panel_widget.h"
#include "qt/qt_platform.h"

using namespace sorvanel;

class Host : public qt::QtHost, public ParameterService, public HostService {
public:
    explicit Host(const char* tree) : tree_(tree) {}

    // The host outlives the panel, so it hands out references to itself.
    std::shared_ptr<ParameterService> createParameterService() override { return {this, [](auto*) {}}; }
    std::shared_ptr<HostService> createHostService() override { return {this, [](auto*) {}}; }
    // Without a messenger, reports go to lastResort: standard error.
    Object createErrorMessenger() override { throw failure(err::CannotCreateObject); }

    std::int16_t SetParameter(const std::string& name, Variant& value) override {
        parameters_[name] = value;
        return 0;
    }
    Variant GetParameter(const std::string& name) override {
        auto it = parameters_.find(name);
        return it == parameters_.end() ? Variant() : it->second;
    }
    void ExecuteFunction(std::int32_t number) override {
        std::printf("function %d\n", number);
        if (number == 3 * 100 + 1011) QApplication::quit();  // the exit key of machine 3
    }
    std::string ResolveFileName(const std::string& name) override { return tree_.resolve(name); }

private:
    FileTree tree_;
    std::map<std::string, Variant> parameters_{{param::Resolution, std::int32_t{1024}},
                                               {param::CurrentMachine, std::int32_t{3}}};
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Host host(argc > 1 ? argv[1] : ".");
    qt::QtPlatform platform(host);
    Module module(platform);
    qt::PanelWidget panel(module, host);
    panel.show();
    return application.exec();
}
