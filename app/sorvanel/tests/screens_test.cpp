// The panel on the screen this process runs on, whatever the platform, the screen's size,
// its font resolution and its device pixel ratio: each resolution, and none, in full screen
// and in a window. Every panel that runs has the same size in Qt's pixels, has key 11 on
// the screen, and leaves on a three-second hold of it; every one that is refused does not fit.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>
#include <sstream>

#include "app/sorvanel/program.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/heading.h"
#include "screens_test.h"

using namespace sorvanel;
using namespace sorvanel::app;

namespace {

struct Expected {
    QSize panel;
    int headingPixels;  // the heading's font class of its resolution, as at 96 dpi
};

std::optional<Expected> expectedAt(int resolution) {
    switch (resolution) {
    case 800: return Expected{{800, 600}, 20};
    case 1024: return Expected{{1024, 768}, 25};
    case 1280: return Expected{{1280, 1024}, 35};
    default: return std::nullopt;
    }
}

bool within(QSize panel, QSize room, QMargins frame = {}) {
    return panel.width() + frame.left() + frame.right() <= room.width() &&
           panel.height() + frame.top() + frame.bottom() <= room.height();
}

// Where windows have no place on the screen that a client can know.
bool placesUnknown() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void ScreensTest::initTestCase() {
    const QScreen* s = QGuiApplication::primaryScreen();
    QVERIFY(s);
    qInfo("platform %s, screen %dx%d (available %dx%d), %g dpi, device pixel ratio %g",
          qPrintable(QGuiApplication::platformName()), s->geometry().width(), s->geometry().height(),
          s->availableGeometry().width(), s->availableGeometry().height(), s->logicalDotsPerInchY(),
          s->devicePixelRatio());
}

void ScreensTest::panelOnTheScreen_data() {
    QTest::addColumn<int>("resolution");  // 0: none asked
    QTest::addColumn<bool>("fullscreen");
    for (const bool full : {true, false})
        for (const int r : {0, 800, 1024, 1280})
            QTest::addRow("%s %s", r ? qPrintable(QString::number(r)) : "no resolution",
                          full ? "full screen" : "window")
                << r << full;
}

void ScreensTest::panelOnTheScreen() {
    QFETCH(int, resolution);
    QFETCH(bool, fullscreen);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry(), available = screen->availableGeometry();

    std::ostringstream out, err;
    CommandLine c;
    c.tree = SORVANEL_SAMPLE_TREE;
    if (resolution) c.resolution = resolution;
    c.fullscreen = fullscreen;
    c.seconds = 30;  // only the exit key ends a run that starts
    auto host = makeHost(c, SORVANEL_PROGRAM, out, err);

    bool started = false;
    QSize panelSize;
    QMargins frame;
    QRect keyOnScreen, panelOnScreen;
    int headingPixels = 0;
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        started = true;
        QTimer::singleShot(0, [&] {
            qt::PanelWidget& panel = window.panel();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            panelSize = panel.size();
            headingPixels = panel.heading().textFont().pixelSize();
            const QRect outer = window.frameGeometry(), inner = window.geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
            const QRect key = panel.footer().keyRect(11);
            keyOnScreen = QRect(panel.footer().mapToGlobal(key.topLeft()), key.size());
            panelOnScreen = QRect(panel.mapToGlobal(QPoint()), panel.size());
            QTest::mousePress(&panel.footer(), Qt::LeftButton, {}, key.center());
            for (int s = 0; s < 3; ++s) panel.tick(ElementName::Timer);
            // Still there when the exit function failed to end the run.
            QTimer::singleShot(2000, [] { QCoreApplication::exit(); });
        });
    });
    const QString said = QString::fromStdString(out.str()), warned = QString::fromStdString(err.str());
    const QSize room = fullscreen ? whole.size() : available.size();

    if (!started) {
        // Refused: only in full screen, only a panel that does not fit, naming the largest that does.
        QVERIFY2(fullscreen, qPrintable(warned));
        QCOMPARE(status, 2);
        const int asked = resolution ? resolution : 800;
        QVERIFY2(!within(expectedAt(asked)->panel, room), qPrintable(warned));
        QVERIFY2(warned.startsWith(QString("sorvanel: the %1 panel").arg(asked)), qPrintable(warned));
        int largest = 0;
        for (int r : {1280, 1024, 800})
            if (!largest && within(expectedAt(r)->panel, room)) largest = r;
        QVERIFY2(warned.contains(largest ? QString("--resolution %1 is the largest that fits").arg(largest)
                                         : QString("not even the 800 panel fits")),
                 qPrintable(warned));
        return;
    }

    // The same panel in Qt's pixels on every screen, and its text in the same pixels.
    int shown = resolution;
    if (!resolution) {
        QVERIFY2(said.startsWith("resolution "), qPrintable(said));
        shown = said.mid(11, said.indexOf(':') - 11).toInt();
        // The largest that fits, or 800 where none does.
        int largest = 0;
        for (int r : {1280, 1024, 800})
            if (!largest && within(expectedAt(r)->panel, room, fullscreen ? QMargins() : frame)) largest = r;
        QCOMPARE(shown, largest ? largest : 800);
    }
    const Expected expected = *expectedAt(shown);
    QCOMPARE(panelSize, expected.panel);
    QCOMPARE(headingPixels, expected.headingPixels);

    // A window that does not fit is said, and only then.
    const bool fits = within(expected.panel, room, fullscreen ? QMargins() : frame);
    QVERIFY2(fits == !warned.contains("does not fit"), qPrintable(warned));
    QVERIFY2(fits || !fullscreen, qPrintable(warned));

    if (fullscreen || !placesUnknown()) {
        QVERIFY2(whole.contains(keyOnScreen), qPrintable(QString("key 11 at %1,%2 %3x%4 on a %5x%6 screen")
                                                             .arg(keyOnScreen.x())
                                                             .arg(keyOnScreen.y())
                                                             .arg(keyOnScreen.width())
                                                             .arg(keyOnScreen.height())
                                                             .arg(whole.width())
                                                             .arg(whole.height())));
        // Full screen centres the panel.
        if (fullscreen)
            QVERIFY((panelOnScreen.center() - whole.center()).manhattanLength() <= 2);
    }

    // Held for three seconds, key 11 ends the run through the exit function.
    QCOMPARE(status, 0);
    QCOMPARE(host->executed, std::vector<std::int32_t>{host->exitFunction()});
}

QTEST_MAIN(ScreensTest)
