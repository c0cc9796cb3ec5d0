// A Qt Widgets host whose panel shows a message box at its start-up, its tree (the folder
// given) lacking the background picture, and whose window, the panel's parent, is deleted 300 ms
// into the box; an operator presses OK at 1.5 s, where a box is still open. Exits 0 where the
// run ended by itself with the panel gone, 1 otherwise; a run still going 15 s on ends with 1.
//   qt_box_host TREE
#include <cstdio>
#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "qt/tests/test_host.h"

using namespace sorvanel;

namespace {

// OK on the open box, clicked with the X server's own pointer.
void pressOk() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->button(QMessageBox::Ok)) return;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    const QPoint at = ok->mapToGlobal(ok->rect().center());
    QProcess::execute(QStandardPaths::findExecutable("xdotool"),
                      {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qt_box_host TREE\n");
        return 2;
    }
    QTimer::singleShot(15000, [] {
        std::fprintf(stderr, "qt_box_host: still running 15 s on\n");
        std::_Exit(1);
    });
    qt::test::Process process(qt::test::at(1024, true), FileTree(argv[1]));
    auto* window = new QWidget;
    window->resize(1024, 768);
    window->show();
    QTimer::singleShot(300, window, &QObject::deleteLater);
    QTimer::singleShot(1500, pressOk);
    QTimer::singleShot(2500, &QCoreApplication::quit);
    // The start-up and its box run in here.
    const QPointer<qt::PanelWidget> panel = new qt::PanelWidget(process.module, process.host, window, qt::PanelOptions{false});
    const int status = QApplication::exec();
    std::printf("the event loop ended with %d; the panel is %s\n", status, panel ? "there" : "gone");
    return status == 0 && !panel ? 0 : 1;
}
