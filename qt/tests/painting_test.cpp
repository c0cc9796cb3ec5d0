// How the panel paints an animation tick, in a process of its own so that the
// threads Qt starts can be counted from nothing.
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QThreadPool>

#include "hosts/file_tree.h"
#include "painting_test.h"
#include "test_host.h"

using namespace sorvanel;
using namespace sorvanel::qt;
using namespace sorvanel::qt::test;

namespace {

QImage onScreen(QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage(); }

}  // namespace

void PaintingTest::ticksPaintOnTheirOwnThreadAsAFullRepaintWould() {
    // The same panel twice, from the same random source: one repaints what a tick
    // changed, the other all of itself after every tick.
    Process partial(at(1280)), full(at(1280));
    PanelWidget& w = partial.create();
    PanelWidget& reference = full.create();
    for (PanelWidget* panel : {&w, &reference}) {
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
    }
    const auto tick = [&] {
        w.tick(ElementName::TimerLappen);
        reference.tick(ElementName::TimerLappen);
        w.repaint(w.lastRepaint());
        reference.repaint();
    };
    // The cloth and the bubble are drawn from their drawings once for their size, which Qt
    // may share out to its pool; what is started for that has ended before the ticks count.
    QThreadPool::globalInstance()->setExpiryTimeout(1);
    for (int t = 1; t <= 10; ++t) tick();
    QTRY_COMPARE(pooledThreads(), 0);
    // From here a job for the pool would start a thread of its own, and it would stay.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    int partialTicks = 0;
    for (int t = 1; t <= 30; ++t) {
        tick();
        if (w.lastRepaint().rectCount() > 1) ++partialTicks;
    }
    QCOMPARE(pooledThreads(), 0);
    // Ticks that move the cloth or change a bubble repaint several rectangles.
    QVERIFY(partialTicks > 20);

    // Taking a picture of a window may convert it on the pool: compared only now.
    for (int t = 1; t <= 30; ++t) {
        tick();
        QCOMPARE(onScreen(w), onScreen(reference));
    }
}

void PaintingTest::ticksOverStrokesAndPicturesPaintAsAFullRepaintWould_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("strokes");
    QTest::addColumn<QString>("laterPicture");
    // Lines and a box across the cloth's way, drawn into the background after the start; a
    // picture set after them, smaller than the panel, over which they are drawn again.
    QTest::newRow("strokes over the back colour") << false << true << QString();
    QTest::newRow("a background picture") << true << false << QString();
    QTest::newRow("strokes over a background picture") << true << true << QString();
    QTest::newRow("strokes, then a small picture") << false << true << QString("Footer/F05.gif");
}

void PaintingTest::ticksOverStrokesAndPicturesPaintAsAFullRepaintWould() {
    QFETCH(bool, picture);
    QFETCH(bool, strokes);
    QFETCH(QString, laterPicture);
    Process partial(at(1280, picture), FileTree(SORVANEL_SAMPLE_TREE)), full(at(1280, picture), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = partial.create();
    PanelWidget& reference = full.create();
    for (PanelWidget* panel : {&w, &reference}) {
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        if (!strokes) continue;
        Surface& surface = panel->container().surface();
        surface.setAutoRedraw(true);
        surface.line(0, 7680, 19200, 7680, 0x0000FF);
        surface.line(9600, 2400, 9600, 13000, 0x00FF00);
        surface.box(6000, 5000, 13000, 10000, 0xFF0000);
        if (!laterPicture.isEmpty())
            surface.setPicture(partial.platform.loadPicture(SORVANEL_SAMPLE_TREE "/" + laterPicture.toStdString()));
    }
    QCoreApplication::processEvents();
    w.repaint();
    reference.repaint();
    // A whole cycle of the cloth and the bubbles' return after it.
    for (int t = 1; t <= 45; ++t) {
        w.tick(ElementName::TimerLappen);
        reference.tick(ElementName::TimerLappen);
        w.repaint(w.lastRepaint());
        reference.repaint();
        QCOMPARE(onScreen(w), onScreen(reference));
    }
}

QTEST_MAIN(PaintingTest)
