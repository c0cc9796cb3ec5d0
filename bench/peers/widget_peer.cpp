// A cleaning screen as an integrator would write it with Qt Widgets in an afternoon, for the
// benchmark to compare sorvanel with: one widget that paints the background picture, six
// bubbles and a cloth on an inward spiral, all of it, ten times a second, and a countdown
// while a key is held.
//   sorvanel-widget-peer [--seconds N] [--fullscreen]   (the pictures beside the program)
#include <cmath>
#include <cstdio>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

namespace {

QPixmap svgPixmap(const QString& file, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(file).render(&painter);
    return pixmap;
}

class CleaningScreen : public QWidget {
public:
    explicit CleaningScreen(const QString& pictures)
        : background_(pictures + "/service_1280.bmp"), bubble_(svgPixmap(pictures + "/bubble.svg", {49, 57})),
          cloth_(svgPixmap(pictures + "/cloth.svg", {224, 310})) {
        setFixedSize(1280, 1024);
        setFocusPolicy(Qt::StrongFocus);
        connect(&animation_, &QTimer::timeout, this, [this] { step(); });
        animation_.start(100);
        connect(&holding_, &QTimer::timeout, this, [this] {
            if (countdown_ > 1) --countdown_;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
        for (int i = 0; i < 6; ++i)
            if (bubbleShown_[i]) painter.drawPixmap(bubbles_[i], bubble_);
        painter.drawPixmap(clothPlace(), cloth_);
        if (holding_.isActive()) {
            painter.setFont(QFont("DejaVu Sans", 200, QFont::Bold));
            painter.drawText(rect(), Qt::AlignCenter, QString::number(countdown_));
        }
        if (!told_) {
            told_ = true;
            QTimer::singleShot(0, [] { std::fprintf(stderr, "first frame\n"); });
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->isAutoRepeat()) return;
        countdown_ = 3;
        holding_.start(1000);
        update();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->isAutoRepeat()) return;
        holding_.stop();
        update();
    }

private:
    QPoint clothPlace() const {
        return QPoint(640 + int(radius_ * std::cos(angle_)) - 112, 512 + int(radius_ * std::sin(angle_)) - 155);
    }
    void step() {
        angle_ += 10 * M_PI / 180;
        radius_ -= 10;
        if (radius_ < 20) {
            radius_ = 380;
            for (bool& shown : bubbleShown_) shown = true;
        }
        // A bubble under the cloth's middle is wiped away.
        const QRect cloth(clothPlace(), cloth_.size());
        for (int i = 0; i < 6; ++i)
            if (cloth.contains(bubbles_[i])) bubbleShown_[i] = false;
        update();
    }

    QPixmap background_, bubble_, cloth_;
    QPoint bubbles_[6] = {{300, 320}, {700, 360}, {980, 300}, {1010, 620}, {860, 800}, {470, 700}};
    bool bubbleShown_[6] = {true, true, true, true, true, true};
    double angle_ = 0, radius_ = 380;
    int countdown_ = 3;
    QTimer animation_, holding_;
    bool told_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    CleaningScreen screen(QApplication::applicationDirPath());
    if (const qsizetype at = arguments.indexOf("--seconds"); at > 0 && at + 1 < arguments.size())
        QTimer::singleShot(int(arguments[at + 1].toDouble() * 1000), &application, &QApplication::quit);
    if (arguments.contains("--fullscreen")) screen.showFullScreen();
    else screen.show();
    return QApplication::exec();
}
