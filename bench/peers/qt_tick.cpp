// The least a Qt Widgets program does ten times a second, for the benchmark to set beside
// sorvanel: a window of 1280 x 1024 whose timer repaints one square of 8 x 8 pixels, in another
// colour each tick. What it costs is Qt's own part of every tick: the wakeup, the event loop, the
// repaint manager and, on a display, the backing store's way to the server.
//   sorvanel-qt-tick [--seconds N] [--fullscreen]
#include <cstdio>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Square : public QWidget {
public:
    Square() {
        setFixedSize(1280, 1024);
        connect(&ticks_, &QTimer::timeout, this, [this] {
            ++tick_;
            repaint(Place);
        });
        ticks_.start(100);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (event->rect() != Place) painter.fillRect(rect(), Qt::white);
        painter.fillRect(Place, tick_ % 2 ? Qt::blue : Qt::red);
        if (!told_) {
            told_ = true;
            QTimer::singleShot(0, [] { std::fprintf(stderr, "first frame\n"); });
        }
    }

private:
    static constexpr QRect Place{636, 508, 8, 8};
    QTimer ticks_;
    int tick_ = 0;
    bool told_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    Square square;
    if (const qsizetype at = arguments.indexOf("--seconds"); at > 0 && at + 1 < arguments.size())
        QTimer::singleShot(int(arguments[at + 1].toDouble() * 1000), &application, &QApplication::quit);
    if (arguments.contains("--fullscreen")) square.showFullScreen();
    else square.show();
    return QApplication::exec();
}
