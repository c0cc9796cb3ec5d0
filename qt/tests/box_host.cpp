// A Qt Widgets host whose panel shows a message box at its start-up: its tree (the folder
// given) lacks the background picture. What the host does while the box is open:
//   owner  its window, the panel's parent, is deleted 300 ms on; an operator presses OK at 1.5 s
//   quit   the panel starts from the event loop, which is asked to quit 300 ms on
// Exits 0 where the run ended by itself with the panel gone or quit as asked, 1 otherwise;
// a run that has not ended 15 s on ends with 1 too.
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
    const QString mode = argc == 3 ? QString(argv[2]) : QString();
    if (mode != "owner" && mode != "quit") {
        std::fprintf(stderr, "usage: qt_box_host TREE owner|quit\n");
        return 2;
    }
    QTimer::singleShot(15000, [] {
        std::fprintf(stderr, "qt_box_host: still running 15 s on\n");
        std::_Exit(1);
    });
    qt::test::Process process(qt::test::at(1024, true), FileTree(argv[1]));
    QPointer<qt::PanelWidget> panel;
    const auto start = [&](QWidget* owner) {
        panel = new qt::PanelWidget(process.module, process.host, owner, qt::PanelOptions{false});
    };
    if (mode == "owner") {
        auto* window = new QWidget;
        window->resize(1024, 768);
        window->show();
        QTimer::singleShot(300, window, &QObject::deleteLater);
        QTimer::singleShot(1500, pressOk);
        QTimer::singleShot(2500, &QCoreApplication::quit);
        start(window);
    } else {
        QTimer::singleShot(0, [&] { start(nullptr); });
        QTimer::singleShot(300, &QCoreApplication::quit);
    }
    const int status = QApplication::exec();
    std::printf("the event loop ended with %d; the panel is %s\n", status, panel ? "there" : "gone");
    const bool asked = mode == "owner" ? !panel : bool(panel);
    delete panel;
    return status == 0 && asked ? 0 : 1;
}
