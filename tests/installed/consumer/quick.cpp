// consumer QML_DIR: a C++ program that shows the Qt Quick item of an installed Sorvanel,
// from the module in QML_DIR, and reads it through its C++ class.
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <cstdio>
#include <memory>

#include <sorvanel/quick/panel_item.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication application(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QString::fromLocal8Bit(argv[1]));
    QQmlComponent component(&engine);
    component.setData("import Sorvanel 2.1\nCleaningPanel { resolution: 800; machine: 2 }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* panel = qobject_cast<sorvanel::quick::PanelItem*>(object.get());
    if (!panel) {
        std::fprintf(stderr, "no panel: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    std::printf("%g x %g, exit function %d\n", panel->width(), panel->height(), int(panel->exitFunction()));
    return panel->size() == QSizeF(800, 600) && panel->exitFunction() == 1211 ? 0 : 1;
}
