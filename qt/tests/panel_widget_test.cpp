// The panel on Qt's offscreen platform: what it draws, where, and what input does.
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QPainter>
#include <QPointingDevice>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "automation/failure.h"
#include "bevel_frame.h"
#include "hosts/tests/odd_files.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/header_bar.h"
#include "qt/elements/heading.h"
#include "qt/image_file.h"
#include "panel_widget_test.h"
#include "test_host.h"
#include "tests/timer_table.h"

// QFETCH and addColumn handle values through Qt's meta-type system; exitKeyCountdown has a column
// of this vector type.
Q_DECLARE_METATYPE(std::vector<std::int32_t>)

using namespace sorvanel;
using namespace sorvanel::qt;
using namespace sorvanel::qt::test;

namespace {

// White and Grey are the colours checked on drawn frames; Back is what a picture must show
// wherever nothing is drawn.
const QColor White(255, 255, 255), Grey(128, 128, 128), Back(192, 192, 192);

constexpr ElementId Cloth{ElementName::Lappen};
constexpr ElementId CountdownLabel{ElementName::Countdown};
// The tests find bubbles at the indices 0 to 5; index 6 serves elementsAsThePanelReachesThem as
// one that does not exist.
ElementId bubble(int i) { return {ElementName::SauberBlasen, i}; }

// Renders the widget and its children anew through their paint events instead of reading the
// screen, so anything drawn once outside a repaint is absent. The fixed format makes two shots
// comparable with each other.
QImage shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Collects the regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& w) { w.installEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Regions add up over several events, so a test that wants those of one step must empty
        // painted before it.
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// A widget behind the panel that counts every input reaching it.
class Behind : public QWidget {
public:
    int inputs = 0;

protected:
    // Qt passes mouse input that a child ignores on to its parent, so a count above 0 means that
    // the panel let something through.
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            ++inputs;
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }
};

// A pattern that makes every pixel tell where it came from.
QColor patternAt(int x, int y) { return QColor(x % 256, y % 256, (x / 256) * 50 + (y / 256) * 20); }

// Writes BMP data whatever the file's extension says. The pattern's example at (300, 70) is red
// 300 % 256 = 44, green 70, blue 1 * 50 + 0 = 50. Inside 1024 x 768 blue is at most 3 * 50 + 2 *
// 20 = 190, and each 256-pixel tile has its own blue.
void writePattern(const QString& file, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = patternAt(x, y).rgb();
    }
    // A failed QVERIFY leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    QVERIFY(image.save(file, "BMP"));
}

// A PNG of one bit a pixel, all black: a few kilobytes for a picture of any size.
void writeBlackPng(const QString& file, QSize size) {
    // One bit a pixel keeps this cheap to write, while 5790 x 5790 would take 134,096,400 bytes
    // once decoded to four bytes a pixel.
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    QVERIFY(image.save(file, "PNG"));
}

// keyRect counts from the bar's own corner, so the bar's position in the panel is added. The key
// need not be shown.
QPoint inPanel(PanelWidget& w, int key) { return w.footer().geometry().topLeft() + w.footer().keyRect(key).center(); }

}  // namespace

// Qt Test calls this once before the other slots, so the touch tests can rely on touch_ being set.
void PanelWidgetTest::initTestCase() {
    touch_ = QTest::createTouchDevice();
}

// The check returns a description of what is wrong, empty when the frame is right, and that text
// becomes the failure message.
void PanelWidgetTest::bevelFrameAt1024() {
    Process p(at(1024));
    PanelWidget& w = p.create();
    const QString wrong = bevelFrameWrongAt1024(shot(w));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The smaller picture leaves part of the panel uncovered, which must then show the plain back
// colour: the picture is neither stretched nor tiled.
void PanelWidgetTest::pictureBackground_data() {
    QTest::addColumn<QSize>("picture");
    QTest::newRow("whole screen") << QSize(800, 600);
    QTest::newRow("smaller than the panel") << QSize(200, 100);
}

void PanelWidgetTest::pictureBackground() {
    QFETCH(QSize, picture);
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath("Standard"));
    // The file's name carries the panel's width, so it must match the 800 given to at() below.
    writePattern(tree.filePath("Standard/service_800.bmp"), picture);
    Process p(at(800, true), FileTree(tree.path().toStdString()));
    PanelWidget& w = p.create();
    const QImage img = shot(w);
    QVERIFY(p.host.messages.empty());
    // Under the transparent heading, in the middle, and on the row the frame would take.
    for (QPoint at : {QPoint(150, 70), QPoint(400, 300), QPoint(5, 87), QPoint(400, 87), QPoint(1, 300)}) {
        // With the 200 x 100 picture, (150, 70) lies on it, while (400, 87) is past its right edge
        // and must be Back.
        const bool onPicture = at.x() < picture.width() && at.y() < picture.height();
        QCOMPARE(img.pixelColor(at), onPicture ? patternAt(at.x(), at.y()) : Back);
    }
    // The picture's last column, and its last row or row 500 if that comes first: (199, 99) for
    // the small picture, (799, 500) for the large one. Row 500 stays clear of the footer, which
    // starts at 537 at this size.
    const QPoint last(picture.width() - 1, std::min(picture.height() - 1, 500));
    QCOMPARE(img.pixelColor(last), patternAt(last.x(), last.y()));
}

void PanelWidgetTest::missingPictureLeavesPlainBackColour() {
    QTemporaryDir tree;
    Process p(at(1024, true), FileTree(tree.path().toStdString()));
    PanelWidget& w = p.create();
    // Exactly one message: the missing file is reported once, and the panel is still created.
    QCOMPARE(p.host.messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(p.host.messages[0]).startsWith("Picture '" + tree.path()));
    QVERIFY(QString::fromStdString(p.host.messages[0]).endsWith("service_1024.bmp' can not be loaded !"));
    const QImage img = shot(w);
    // The bevel frame is white at this point when no picture is asked for (see
    // containerResizeIsUndone), so Back also shows that no frame takes the missing picture's
    // place.
    QCOMPARE(img.pixelColor(300, 112), Back);
    QCOMPARE(img.pixelColor(0, 400), Back);
}

// The size is the shown size * times + plus. With times 0 it is plus alone, and the file is then
// the one-bit PNG instead of the pattern.
void PanelWidgetTest::picturesLargerThanShown_data() {
    QTest::addColumn<QString>("use");    // the background, or key 5's picture
    QTest::addColumn<int>("times");      // the picture is this many times as large as it is shown
    QTest::addColumn<QSize>("plus");     // and this much larger
    QTest::addColumn<bool>("shown");
    QTest::newRow("background as large as the panel") << "background" << 1 << QSize(0, 0) << true;
    QTest::newRow("background twice the panel") << "background" << 2 << QSize(0, 0) << true;
    // The limit is twice the panel in each direction: 2048 x 1536 is still read, 2049 x 1536 is
    // not.
    QTest::newRow("background a pixel wider") << "background" << 2 << QSize(1, 0) << false;
    QTest::newRow("background a pixel higher") << "background" << 2 << QSize(0, 1) << false;
    QTest::newRow("background of 5790 x 5790 in 4 kB") << "background" << 0 << QSize(5790, 5790) << false;
    QTest::newRow("key picture as large as the key") << "key" << 1 << QSize(0, 0) << true;
    QTest::newRow("key picture four times the key") << "key" << 4 << QSize(0, 0) << true;
    // For a key the limit is four times the area inside its edge, in width and in height; one
    // pixel more in either is refused.
    QTest::newRow("key picture a pixel wider") << "key" << 4 << QSize(1, 0) << false;
    QTest::newRow("key picture a pixel higher") << "key" << 4 << QSize(0, 1) << false;
    QTest::newRow("key picture of 5790 x 5790 in 4 kB") << "key" << 0 << QSize(5790, 5790) << false;
}

// A picture is read only as far as it can be shown: one that claims to be much larger than
// the panel or its key is refused by its header, before it is decoded; the panel says so
// for its background, and the key shows its number. A background larger than the panel
// keeps only what the panel shows.
void PanelWidgetTest::picturesLargerThanShown() {
    QFETCH(QString, use);
    QFETCH(int, times);
    QFETCH(QSize, plus);
    QFETCH(bool, shown);
    QTemporaryDir folder;
    const QString tree = folder.filePath("tree");
    // The test replaces a file of the tree, so it works on a copy and leaves the sample as it was.
    std::filesystem::copy(SORVANEL_SAMPLE_TREE, tree.toStdString(), std::filesystem::copy_options::recursive);
    const bool background = use == "background";
    const QSize panel(1024, 768);
    // Key 5 of machine 3 at 1024 × 768, as the panel places it.
    const QSize key = FooterBar::keyRect(QSize(1024, 81), 5).adjusted(3, 3, -3, -3).size();
    // For the background, 2 and (1, 0) give 2 * 1024 + 1 = 2049 by 2 * 768 = 1536.
    const QSize picture = (background ? panel : key) * times + plus;
    // F05.gif receives BMP or PNG data here, so the key's picture must be recognised by its
    // content and not by its extension.
    const QString file = QDir(tree).filePath(background ? "Standard/service_1024.bmp" : "Footer/F05.gif");
    if (times > 0) writePattern(file, picture);
    else writeBlackPng(file, picture);
    Process p(at(1024, background), FileTree(tree.toStdString()));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The expected size was worked out before there was a panel. If the real bar placed its key
    // otherwise, the rows would no longer stand on either side of the limit.
    QCOMPARE(w.footer().keyRect(5).adjusted(3, 3, -3, -3).size(), key);

    // Null when the surface holds no picture, which is what the refused rows expect.
    const auto* loaded = dynamic_cast<const QtPicture*>(w.surfaceModel().picture().get());
    const QImage img = shot(w);
    if (background) {
        const std::string message = "Picture '" + p.host.tree->resolve("Standard\\service_1024.bmp") + "' can not be loaded !";
        // A refused background gives this one message with the resolved path; an accepted one
        // gives none.
        QCOMPARE(p.host.messages, shown ? std::vector<std::string>{} : std::vector<std::string>{message});
        QCOMPARE(loaded != nullptr, shown);
        // A 2048 x 1536 picture is cut to 1024 x 768, while a key's picture, checked further down,
        // keeps its full size.
        if (loaded) QCOMPARE(loaded->image().size(), picture.boundedTo(panel));
        // All three points lie between the heading and the footer. They also tell cutting from
        // scaling: at (600, 130) a picture scaled down to half would show the pattern of about
        // (1200, 260).
        for (QPoint at : {QPoint(0, 300), QPoint(600, 130), QPoint(1023, 680)})
            QCOMPARE(img.pixelColor(at), shown ? patternAt(at.x(), at.y()) : Back);
    } else {
        QVERIFY(p.host.messages.empty());
        // A refused picture leaves the key with a null image, whose size is 0 x 0; no message is
        // expected in either case.
        QCOMPARE(w.footer().picture(5).size(), shown ? picture : QSize(0, 0));
        QVERIFY(!w.footer().picture(2).isNull());  // the sample's own
    }
}

// What the background's and the keys' pictures are read from: a regular file only.
void PanelWidgetTest::pictureFiles_data() {
    QTest::addColumn<QString>("what");  // a picture, text, nothing, or an odd file: a FIFO, a folder, a device
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("failure");  // 0: the picture is read
    QTest::newRow("a bitmap") << "picture" << "p.bmp" << 0;
    QTest::newRow("a bitmap with another extension") << "picture" << "p.gif" << 0;
    QTest::newRow("no picture in it") << "text" << "p.bmp" << int(err::InvalidPicture);
    QTest::newRow("no such file") << "nothing" << "p.bmp" << int(err::FileNotFound);
    QTest::newRow("a FIFO") << "fifo" << "p.bmp" << int(err::FileNotFound);
    QTest::newRow("a folder") << "folder" << "p.bmp" << int(err::FileNotFound);
    QTest::newRow("a device") << "device" << "p.bmp" << int(err::FileNotFound);
}

void PanelWidgetTest::pictureFiles() {
    QFETCH(QString, what);
    QFETCH(QString, name);
    QFETCH(int, failure);
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    const std::map<QString, sorvanel::test::OddFile> odd{{"fifo", sorvanel::test::OddFile::Fifo},
                                                         {"folder", sorvanel::test::OddFile::Folder},
                                                         {"device", sorvanel::test::OddFile::Device}};
    if (what == "picture") {
        QImage image(QSize(20, 10), QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        // Always BMP data, also for p.gif, so that row passes only if the reader goes by the
        // content.
        QVERIFY(image.save(file, "BMP"));
    } else if (what == "text") {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("[Machine3]\r\n");
    } else if (odd.count(what) && !sorvanel::test::makeOddFile(odd.at(what), file.toStdString())) {
        // Making a device node needs rights the process may lack, so only that row may be skipped.
        // A FIFO or folder that can't be made fails here.
        QCOMPARE(what, QString("device"));
        QSKIP("this process may not make a device");
    }
    try {
        // The picture has exactly the bound's size, so the bound itself must not be a reason to
        // refuse it.
        const QImage image = readImageFile(file.toStdString(), PictureBound{{20, 10}, 1});
        // Reached only when nothing was thrown, so a row that expects a failure number fails on
        // this line.
        QCOMPARE(failure, 0);
        QCOMPARE(image.size(), QSize(20, 10));
        QCOMPARE(image.pixelColor(3, 3), QColor(10, 200, 30));
    } catch (const Failure& f) {
        QCOMPARE(f.number(), failure);
    }
}

// Drives the cloth by explicit ticks and checks position, size and bubbles after each one.
void PanelWidgetTest::clothMovesAndBubblesDisappearInOrder() {
    Process p(at(1024));
    PanelWidget& w = p.create();
    QVERIFY(!w.elementShown(Cloth));
    // The tick on which each bubble goes, from the first tick of a cycle.
    const int wipedOnTick[6] = {3, 7, 11, 14, 19, 30};
    // Starts as a null rectangle, so the first tick's comparison holds for a cloth of any real
    // size.
    QRect previous;
    for (int t = 1; t <= 38; ++t) {
        QVERIFY(w.tick(ElementName::TimerLappen));
        QVERIFY(w.elementShown(Cloth));
        QVERIFY2(w.elementRect(Cloth) != previous, qPrintable(QString("tick %1").arg(t)));
        QCOMPARE(w.elementRect(Cloth).size(), QSize(179, 232));
        previous = w.elementRect(Cloth);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(w.elementShown(bubble(i)) == (t < wipedOnTick[i]), qPrintable(QString("tick %1 bubble %2").arg(t).arg(i)));
        // On tick 1 all six bubbles are shown, and by tick 30 the last has gone, so these two
        // shots cover both states of each bubble.
        if (t == 1 || t == 30) {
            // A shown bubble is drawn; a wiped one leaves the plain background where the cloth is not.
            const QImage img = shot(w);
            for (int i = 0; i < 6; ++i) {
                const QRect r = w.elementRect(bubble(i));
                // Counts pixels that differ from the background, leaving out those under the
                // cloth, which would count as drawn although the bubble is gone.
                int drawn = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        if (!w.elementRect(Cloth).contains(x, y) && img.pixelColor(x, y) != Back) ++drawn;
                // More than a tenth of the bubble's rectangle must be drawn on tick 1; on tick 30
                // not a single pixel may be left over.
                if (t == 1) QVERIFY(drawn > r.width() * r.height() / 10);
                else QCOMPARE(drawn, 0);
            }
        }
    }
}

void PanelWidgetTest::tickRepaintsOnlyWhatChanged() {
    Process p(at(1024));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The first tick shows the cloth and is kept out of the measurement; the wait lets its paint
    // events arrive before the recorder is installed.
    w.tick(ElementName::TimerLappen);
    QTest::qWait(20);
    PaintRecorder recorder(w);
    for (int t = 2; t <= 38; ++t) {
        const QRect before = w.elementRect(Cloth);
        bool shownBefore[6];
        for (int i = 0; i < 6; ++i) shownBefore[i] = w.elementShown(bubble(i));
        recorder.painted = QRegion();
        w.tick(ElementName::TimerLappen);
        // The cloth's old place must be repainted to remove it there and its new place to draw it,
        // so both belong to the region.
        QRegion allowed = QRegion(before) + w.elementRect(Cloth);
        int bubblesChanged = 0;
        for (int i = 0; i < 6; ++i)
            if (w.elementShown(bubble(i)) != shownBefore[i]) {
                allowed += w.elementRect(bubble(i));
                ++bubblesChanged;
            }
        // No two bubbles go on the same tick, in keeping with the ticks listed in
        // clothMovesAndBubblesDisappearInOrder.
        QVERIFY(bubblesChanged <= 1);
        // The panel's own account must match exactly: a smaller region would leave stale pixels, a
        // larger one would repaint needlessly.
        QCOMPARE(w.lastRepaint(), allowed);
        // Paint events come later, through the event loop, so the test waits for them before it
        // checks that they stay inside the allowed region.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QVERIFY2((recorder.painted - allowed).isEmpty(), qPrintable(QString("tick %1").arg(t)));
    }
}

void PanelWidgetTest::exitKeyCountdown_data() {
    QTest::addColumn<int>("ticksHeld");
    QTest::addColumn<bool>("released");
    QTest::addColumn<std::vector<std::int32_t>>("executed");
    // The exit key is key 11 and gives 1311, as key 5 gives 1305 in
    // fingerOnExitKeyIsNotReleasedByOthers. Letting go before the third tick gives nothing.
    QTest::newRow("held for three seconds") << 3 << false << std::vector<std::int32_t>{1311};
    QTest::newRow("released after two") << 2 << true << std::vector<std::int32_t>{};
}

void PanelWidgetTest::exitKeyCountdown() {
    QFETCH(int, ticksHeld);
    QFETCH(bool, released);
    QFETCH(std::vector<std::int32_t>, executed);
    Process p(at(1024));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tick(ElementName::TimerLappen);
    // In the footer's own coordinates, because the mouse events below go straight to the footer;
    // inPanel would add the bar's position.
    const QPoint key = w.footer().keyRect(11).center();

    QTest::mousePress(&w.footer(), Qt::LeftButton, {}, key);
    // Pressing the key swaps the display: the countdown appears, the cloth is hidden and its timer
    // stops ticking.
    QVERIFY(w.elementShown(CountdownLabel));
    QVERIFY(!w.elementShown(Cloth));
    QVERIFY(!w.tick(ElementName::TimerLappen));  // the animation stands still
    const QImage counting = shot(w);
    const QRect label = w.elementRect(CountdownLabel);
    int black = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) black += counting.pixelColor(x, y) == Qt::black;
    QVERIFY(black > 1000);  // the large "3"

    // Each tick stands for one second of holding. tick must return true, which shows that the
    // press started this timer.
    for (int s = 0; s < ticksHeld; ++s) QVERIFY(w.tick(ElementName::Timer));
    if (released) {
        QTest::mouseRelease(&w.footer(), Qt::LeftButton, {}, key);
        QVERIFY(!w.elementShown(CountdownLabel));
        QVERIFY(w.elementShown(Cloth));
        // Letting go stops the countdown timer, so a further tick is refused and can't complete
        // the exit.
        QVERIFY(!w.tick(ElementName::Timer));
    }
    QCOMPARE(p.host.executed, executed);
}

void PanelWidgetTest::clickOrTouchOnPanelChangesNothing() {
    Behind behind;
    Process p(at(1024));
    // The panel is a child of behind, so input it does not keep would travel there.
    PanelWidget& w = p.create(&behind);
    behind.resize(w.size());
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    w.tick(ElementName::TimerLappen);
    // Picture, angle, countdown and number of reports are taken before the input and must be the
    // same after it.
    const QImage before = shot(w);
    const std::int16_t angle = w.panel().WipeAngle, countdown = w.panel().CountdownValue;
    const std::size_t reports = p.host.reports.size();
    const QPoint places[] = {
        w.rect().center(), w.elementRect(Cloth).center(), w.elementRect(bubble(2)).center(),
        w.header().geometry().center(), w.heading().geometry().center(),
        inPanel(w, 1),  // a key that is not shown
        QPoint(w.footer().keyRect(11).right() + 2, w.footer().geometry().center().y()),
    };
    for (QPoint at : places) {
        // QTest sends mouse events to the widget it is given, so the child at the point is looked
        // up first. childAt gives null on the bare panel, which then takes the event itself.
        QWidget* target = w.childAt(at) ? w.childAt(at) : &w;
        const QPoint local = target == &w ? at : target->mapFrom(&w, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
        QTest::mouseDClick(target, Qt::LeftButton, {}, local);
        // Touch goes to the outer widget in its coordinates, which leaves it to Qt to find the
        // widget under the finger.
        QTest::touchEvent(&behind, touch_).press(0, w.mapTo(&behind, at));
        QTest::touchEvent(&behind, touch_).release(0, w.mapTo(&behind, at));
    }
    QCOMPARE(behind.inputs, 0);
    QCOMPARE(shot(w), before);
    QCOMPARE(w.panel().WipeAngle, angle);
    QCOMPARE(w.panel().CountdownValue, countdown);
    QVERIFY(!w.elementShown(CountdownLabel));
    QVERIFY(p.host.executed.empty());
    QCOMPARE(p.host.reports.size(), reports);
}

void PanelWidgetTest::fingerOnExitKeyIsNotReleasedByOthers() {
    Process p(at(1024), FileTree(SORVANEL_SAMPLE_TREE));  // machine 3 shows keys 2 and 5
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint exitKey = inPanel(w, 11), key5 = inPanel(w, 5), elsewhere(300, 300);

    QTest::touchEvent(&w, touch_).press(0, exitKey);
    // The first finger holds the exit key from here to the last release; what the other fingers do
    // must not end that hold.
    QVERIFY(w.footer().held(11));
    QVERIFY(w.elementShown(CountdownLabel));
    // A second finger wipes across the panel, a third presses and lets go of key 5.
    QTest::touchEvent(&w, touch_).stationary(0).press(1, elsewhere);
    // A touch event lists every finger still on the screen, so finger 0 is repeated as stationary;
    // leaving it out would not describe a finger that is still down.
    QTest::touchEvent(&w, touch_).stationary(0).move(1, elsewhere + QPoint(80, 40));
    QTest::touchEvent(&w, touch_).stationary(0).release(1, elsewhere + QPoint(80, 40));
    QTest::touchEvent(&w, touch_).stationary(0).press(2, key5);
    QVERIFY(w.footer().held(5));
    QTest::touchEvent(&w, touch_).stationary(0).release(2, key5);
    QVERIFY(!w.footer().held(5));
    QVERIFY(w.footer().held(11));
    QVERIFY(w.elementShown(CountdownLabel));
    // The other fingers are up by now, and the countdown still runs its full three ticks.
    for (int s = 0; s < 3; ++s) QVERIFY(w.tick(ElementName::Timer));
    QCOMPARE(p.host.executed, (std::vector<std::int32_t>{1305, 1311}));  // the tap on key 5, then the exit

    // Only the release of finger 0 lets go of the key and hides the countdown.
    QTest::touchEvent(&w, touch_).release(0, exitKey);
    QVERIFY(!w.footer().held(11));
    QVERIFY(!w.elementShown(CountdownLabel));
}

void PanelWidgetTest::layoutAt800() {
    Process p(at(800), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(800, 600));
    // 0, 0, 800, 60.9375; 0, 60, 800, 26; 0, 536.71875, 800, 63.28125 in pixels.
    QCOMPARE(w.header().geometry(), QRect(0, 0, 800, 61));
    // The header's 60.9375 pixels round up to 61, so its last row, 60, is also the heading's
    // first.
    QCOMPARE(w.heading().geometry(), QRect(0, 60, 800, 26));
    QCOMPARE(w.footer().geometry(), QRect(0, 537, 800, 63));
    QVERIFY(w.header().isVisible() && w.heading().isVisible() && w.footer().isVisible());

    // The heading's text lies inside its line, centred.
    const QImage heading = shot(w.heading());
    // Grows into the smallest rectangle around the dark pixels; it stays empty if no text is
    // drawn.
    QRect ink;
    for (int y = 0; y < heading.height(); ++y)
        for (int x = 0; x < heading.width(); ++x)
            if (qGray(heading.pixel(x, y)) < 64) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.width() > 100);
    // The middle of an 800-pixel line is 400; three pixels either way allow for the shapes of the
    // letters.
    QVERIFY(qAbs(ink.center().x() - 400) <= 3);
    QCOMPARE(w.heading().text(), QString("Screen cleaning"));
    QCOMPARE(w.heading().textFont().pixelSize(), 20);  // 15 points of 20 twips, 15 twips a pixel

    // Eleven keys from left to right, inside the bar, each in its eleventh of it.
    QRect previous;
    for (int k = 1; k <= 11; ++k) {
        const QRect key = w.footer().keyRect(k).translated(w.footer().pos());
        QVERIFY(w.footer().geometry().contains(key));
        // Integer division gives each key its bounds: key 1 lies in 0 to 71, key 2 in 72 to 144,
        // and key 11 from 727 to 799.
        QVERIFY(key.left() >= (k - 1) * 800 / 11 && key.right() < k * 800 / 11);
        QVERIFY(key.width() >= 60 && key.height() >= 55);
        if (k > 1) QVERIFY(key.left() > previous.right());
        previous = key;
    }
}

void PanelWidgetTest::containerResizeIsUndone() {
    QWidget parent;
    Process p(at(1024));
    PanelWidget& w = p.create(&parent);
    parent.resize(1200, 900);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    w.resize(500, 400);
    QCOMPARE(w.size(), QSize(1024, 768));
    // The width in twips stays that of the full panel: 1024 pixels * 15 = 15360.
    QCOMPARE(w.surfaceModel().currentWidth(), 15360.0f);
    QCOMPARE(shot(w).pixelColor(300, 112), White);  // the start-up frame is still there
}

void PanelWidgetTest::drawingWithoutPersistenceLastsUntilRepainted() {
    Process p(at(1024, true));  // no picture and no frame: a plain surface
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Reads the window as it stands on the screen. shot() would not do here, since it paints
    // everything anew and so loses what was drawn without persistence.
    auto onScreen = [&] { return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    QTRY_COMPARE(onScreen().pixelColor(300, 300), Back);

    // The host draws a frame of its own after start-up, with persistent drawing off.
    Variant x1 = std::int16_t{0}, y1 = 4500.0f, x2 = 15360.0f;
    std::int16_t y2 = 6000;
    // At 15 twips a pixel the frame runs from x 0 to 1024 and from y 4500 / 15 = 300 to 6000 / 15
    // = 400, so its white top row is 300 and its grey bottom row 399.
    w.panel().Rahmen(x1, y1, x2, y2);
    QTRY_COMPARE(onScreen().pixelColor(300, 300), White);
    QCOMPARE(onScreen().pixelColor(300, 399), Grey);
    // Nothing keeps it: a repaint of that place shows the background again.
    w.repaint(QRect(0, 290, 1024, 20));
    // Only rows 290 to 309 were repainted: the top edge is gone, while the bottom edge at 399 is
    // still on the screen.
    QTRY_COMPARE(onScreen().pixelColor(300, 300), Back);
    QCOMPARE(onScreen().pixelColor(300, 399), Grey);
    // A full rendering has no trace of the bottom edge either, so nothing has stored the frame.
    QCOMPARE(shot(w).pixelColor(300, 399), Back);
}

void PanelWidgetTest::timersTickByThemselves() {
    Process p(at(1024));
    // Built directly and never ticked by the test, so any change of the angle comes from the
    // panel's own timers.
    PanelWidget w(p.module, p.host);
    QTRY_VERIFY_WITH_TIMEOUT(w.panel().WipeAngle != 1000, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w.panel().WipeAngle > 180, 5000);
    QVERIFY(w.elementShown(Cloth));
}

void PanelWidgetTest::timerTicksByItsSettings_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("quietMs");  // no tick this long after it was enabled
    QTest::addColumn<int>("tickMs");   // and a tick within this long; 0: none
    // Every interval is tried in both states. Enabled at 100 ms means no tick in the first 50 ms
    // and one at the latest 1000 ms after that wait; disabled means 1000 ms without a tick.
    for (bool enabled : {true, false}) {
        const char* state = enabled ? "enabled" : "disabled";
        QTest::addRow("-10 ms, %s", state) << -10 << enabled << 1000 << 0;
        QTest::addRow("0 ms, %s", state) << 0 << enabled << 1000 << 0;
        QTest::addRow("1 ms, %s", state) << 1 << enabled << (enabled ? 0 : 1000) << (enabled ? 1000 : 0);
        QTest::addRow("100 ms, %s", state) << 100 << enabled << (enabled ? 50 : 1000) << (enabled ? 1000 : 0);
        QTest::addRow("1000 ms, %s", state) << 1000 << enabled << (enabled ? 500 : 1000) << (enabled ? 3000 : 0);
    }
}

// A timer of the panel on Qt's own timers: it ticks only when enabled with an interval over
// 0, and first one interval after it was enabled.
void PanelWidgetTest::timerTicksByItsSettings() {
    QFETCH(int, interval);
    QFETCH(bool, enabled);
    QFETCH(int, quietMs);
    QFETCH(int, tickMs);
    Process p(at(1024));
    PanelWidget w(p.module, p.host, nullptr, PanelOptions{true});
    ElementModel& timer = w.model({ElementName::TimerLappen});
    // Switched off first, so that writing the interval doesn't start it and the enabling below is
    // what the measured time starts from.
    timer.assign(Member::Enabled, -1, false);
    int ticks = 0;
    QElapsedTimer clock;
    qint64 firstTick = -1;
    w.afterTick = [&](ElementName name) {
        // The hook is told of each timer by name; ticks of others must not count.
        if (name != ElementName::TimerLappen) return;
        if (ticks++ == 0) firstTick = clock.elapsed();
    };
    timer.assign(Member::Interval, -1, std::int32_t{interval});
    // Started before the timer is enabled, so the time spent enabling it counts as part of the
    // delay.
    clock.start();
    timer.assign(Member::Enabled, -1, enabled);
    if (quietMs > 0) QTest::qWait(quietMs);
    // Judged by the time of the first tick and not by whether one has come, because the wait may
    // overrun on a busy machine and a tick after quietMs is allowed.
    QVERIFY2(ticks == 0 || firstTick >= quietMs, qPrintable(QString("first tick after %1 ms").arg(firstTick)));
    if (tickMs > 0) QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, tickMs);
    // For rows with tickMs 0 this is the check that no tick came at all during the quiet time.
    QCOMPARE(ticks > 0, tickMs > 0);
}

// The same writes start and stop Qt's timers so that they tick when the headless clock ticks.
void PanelWidgetTest::timersFollowTheOneRule() {
    for (const sorvanel::testing::TimerCase& c : sorvanel::testing::timerCases()) {
        // The stored settings started it with the panel.
        std::vector<sorvanel::testing::TimerCall> calls{{0, 100}};
        // Time in the table's terms: it is set from each write and never waited for, so the test
        // takes no real time to tick.
        std::int64_t now = 0;
        Process p(at(1024));
        PanelWidget w(p.module, p.host, nullptr, PanelOptions{true});
        // Set only after the panel was built, so the start made during construction is not heard;
        // the first entry of calls stands for it.
        w.timers().told = [&](ElementName timer, std::int32_t interval) {
            if (timer == ElementName::TimerLappen) calls.push_back({now, interval});
        };
        for (const sorvanel::testing::TimerWrite& write : c.writes) {
            now = write.at;
            w.model({ElementName::TimerLappen}).assign(write.member, -1, write.value);
        }
        // The ticks that follow from the recorded calls must equal those of the headless clock for
        // the same writes.
        QVERIFY2(sorvanel::testing::ticksOf(calls) == sorvanel::testing::headlessTicks(c), c.name.c_str());
    }
}

void PanelWidgetTest::elementsAsThePanelReachesThem() {
    Process p(at(1024));
    PanelWidget& w = p.create();
    // The stand-ins show the elements' models, so the panel writes into those.
    for (const ElementSettings& s : ElementTable)
        QCOMPARE(&w.container().element(s.id), static_cast<Dispatch*>(&w.model(s.id)));
    // An index past the last bubble, an index on an element that is no array, and an array without
    // an index; the last has a different error number from the other two.
    const std::pair<ElementId, std::int32_t> missing[] = {
        {bubble(6), err::ControlArrayElementMissing},
        {{ElementName::Lappen, 0}, err::ControlArrayElementMissing},
        {{ElementName::SauberBlasen}, err::ObjectNotSet},
    };
    for (const auto& [id, number] : missing) {
        // Stays 0 if nothing is thrown, which matches none of the expected numbers and so fails
        // the comparison.
        std::int32_t failed = 0;
        try {
            w.container().image(id);
        } catch (const Failure& f) {
            failed = f.number();
        }
        QCOMPARE(failed, number);
    }
}

// Supplies main, which creates the application object and then runs the private slots in the order
// they are declared.
QTEST_MAIN(PanelWidgetTest)
