// A Qt host that shows the screen-cleaning panel until its exit key is held:
//   cleaning-screen TREE   (TREE: the folder the panel's file names resolve into)
#include <QApplication>
#include <cstdio>
#include <map>
#include <optional>

#include <sorvanel/module.h>
#include <sorvanel/hosts/error_messenger.h>
#include <sorvanel/hosts/map_parameter_service.h>
#include <sorvanel/hosts/tree_host_service.h>
#include <sorvanel/qt/panel_widget.h>
#include <sorvanel/qt/qt_platform.h>

using namespace sorvanel;

class Host : public qt::PanelServices {
public:
    explicit Host(const char* tree) : tree_(FileTree(tree)) {}

    std::shared_ptr<ParameterService> createParameterService() override { return parameters_; }
    std::shared_ptr<HostService> createHostService() override { return functions_; }
    Object createErrorMessenger() override {
        auto writeLine = [](const Report& r) { std::fprintf(stderr, "%s\n", reportLine(r).c_str()); };
        return std::make_shared<ErrorMessenger>(writeLine);  // each report as one line on standard error
    }

private:
    static void execute(std::int32_t number) {
        std::printf("function %d\n", number);
        if (number == 3 * 100 + 1011) QApplication::quit();  // the exit key of machine 3
    }

    std::map<std::string, Variant> values_{{param::Resolution, std::int32_t{1024}},
                                           {param::CurrentMachine, std::int32_t{3}}};
    std::optional<FileTree> tree_;
    std::shared_ptr<ParameterService> parameters_ = std::make_shared<MapParameterService>(values_);
    std::shared_ptr<HostService> functions_ = std::make_shared<TreeHostService>(tree_, execute);
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Host host(argc > 1 ? argv[1] : ".");   // e.g. /opt/sorvanel/share/sorvanel/tree
    qt::QtPlatform platform(host);          // the screen, pictures, message boxes
    Module module(platform);                // what all panels of the process share
    qt::PanelWidget panel(module, host);    // runs the panel's start-up
    panel.show();                           // and its show event
    return application.exec();
}
