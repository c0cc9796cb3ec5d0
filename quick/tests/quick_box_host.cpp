// A QML host as Qt's qml tool is one: the file given is loaded before the event loop runs,
// and Qt.quit() and Qt.exit() go to QCoreApplication. Exits 0 where the application's loop
// ended with the status given, 1 otherwise; a run that has not ended 15 s on ends with 1 too.
//   quick_box_host FILE.qml STATUS
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quick_box_host FILE.qml STATUS\n");
        return 2;
    }
    // Also in the loop of a message box, where a lost quit leaves the run.
    QTimer::singleShot(15000, [] {
        std::fprintf(stderr, "quick_box_host: still running 15 s on\n");
        std::_Exit(1);
    });
    QQmlEngine engine;
    QObject::connect(&engine, &QQmlEngine::quit, &application, &QCoreApplication::quit);
    QObject::connect(&engine, &QQmlEngine::exit, &application, &QCoreApplication::exit);
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "quick_box_host: %s\n", qPrintable(component.errorString()));
        return 2;
    }
    const int status = QGuiApplication::exec();
    std::printf("the event loop ended with %d\n", status);
    return status == std::atoi(argv[2]) ? 0 : 1;
}
