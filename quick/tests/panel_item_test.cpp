// The panel as a Qt Quick item on Qt's offscreen platform, beside the widget panel
// of the same scenario and random values: the same pictures in the same places, and
// the same answers to input.
#include <QDir>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "qt/elements/footer_bar.h"
#include "qt/qt_platform.h"
#include "qt/tests/bevel_frame.h"
#include "qt/tests/stand_in_rows.h"
#include "qt/tests/test_host.h"
#include "quick/footer_input.h"
#include "quick/panel_item.h"
#include "panel_item_test.h"
#include "tests/timer_table.h"

Q_DECLARE_METATYPE(std::vector<std::int32_t>)

using namespace sorvanel;
using sorvanel::quick::PanelItem;

namespace {

constexpr std::uint32_t Seed = 20261222u;  // the widget tests' seed
constexpr ElementId Cloth{ElementName::Lappen};
constexpr ElementId CountdownLabel{ElementName::Countdown};
ElementId bubble(int i) { return {ElementName::SauberBlasen, i}; }
const ElementId Drawn[] = {bubble(0), bubble(1), bubble(2), bubble(3), bubble(4), bubble(5), Cloth, CountdownLabel};
const ElementId Outside[] = {{ElementName::Header}, {ElementName::Überschrift}, {ElementName::Fußzeile}};

// The scene graph through OpenGL blends in floating point: a step either way.
bool softwareSceneGraph = true;
int tolerance() { return softwareSceneGraph ? 0 : 2; }

bool near(QColor a, QColor b, int within) {
    return std::abs(a.red() - b.red()) <= within && std::abs(a.green() - b.green()) <= within &&
           std::abs(a.blue() - b.blue()) <= within;
}

// One CleaningPanel in a window of its own, its timers ticking only when the test says so;
// setUp sees it before it is complete.
struct QuickPanel {
    explicit QuickPanel(QVariantMap properties, const QByteArray& qml = "import Sorvanel\nCleaningPanel {}",
                        const std::function<void(PanelItem&)>& setUp = {}) {
        if (!properties.contains("seed")) properties.insert("seed", Seed);
        if (!properties.contains("tree")) properties.insert("tree", SORVANEL_SAMPLE_TREE);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        QObject* object = component.beginCreate(engine.rootContext());
        item = qobject_cast<PanelItem*>(object);
        if (!item) qFatal("no CleaningPanel: %s", qPrintable(component.errorString()));
        item->setRealTimers(false);
        component.setInitialProperties(object, properties);
        item->setParentItem(window.contentItem());
        item->setParent(&window);
        if (setUp) setUp(*item);
        component.completeCreate();
        window.resize(item->size().toSize());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window is not exposed");
    }
    QImage shot() { return window.grabWindow().convertToFormat(QImage::Format_RGB32); }
    QPoint key(int k) const {
        QQuickItem* footer = item->footerItem();
        const QRectF r = sorvanel::quick::FooterInput::keyRect(k, footer->width(), footer->height());
        return (footer->position() + r.center()).toPoint();
    }

    QQmlEngine engine;
    QQuickWindow window;
    PanelItem* item = nullptr;
};

qt::test::Process widgetAt(int resolution, bool picture, const char* tree = SORVANEL_SAMPLE_TREE) {
    return qt::test::Process(qt::test::at(resolution, picture), FileTree(tree));
}

QImage widgetShot(qt::PanelWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Every pixel the panel draws itself, outside its header, heading and footer, whose
// stand-ins draw in their own way on each platform.
void comparePanels(QuickPanel& q, qt::PanelWidget& w, const char* when) {
    for (ElementId id : Drawn) {
        QCOMPARE(q.item->elementShown(id), w.elementShown(id));
        if (w.elementShown(id)) QCOMPARE(q.item->elementRect(id), w.elementRect(id));
    }
    for (ElementId id : Outside) QCOMPARE(q.item->elementRect(id), w.elementRect(id));
    const QImage a = q.shot(), b = widgetShot(w);
    QCOMPARE(a.size(), b.size());
    QRegion own(QRect(QPoint(), b.size()));
    for (ElementId id : Outside) own -= w.elementRect(id);
    int differing = 0;
    QString first;
    for (const QRect& r : own)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance()) && differing++ == 0)
                    first = QString("%1 at (%2, %3): %4, the widget %5")
                                .arg(when).arg(x).arg(y).arg(a.pixelColor(x, y).name(), b.pixelColor(x, y).name());
    QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ; first %2").arg(differing).arg(first)));
}

}  // namespace


void PanelItemTest::initTestCase() {
    touch_ = QTest::createTouchDevice();
    QQuickWindow probe;
    probe.show();
    if (!QTest::qWaitForWindowExposed(&probe)) QSKIP("no scene graph comes up on this platform");
    const auto api = probe.rendererInterface()->graphicsApi();
    if (qEnvironmentVariableIsSet("SORVANEL_TEST_OPENGL") && api != QSGRendererInterface::OpenGL)
        QSKIP("no OpenGL scene graph here (it needs a GLX or EGL context): the software one is tested");
    softwareSceneGraph = api == QSGRendererInterface::Software;
}

// The frame or the picture at each resolution, and the cloth and bubbles tick by tick.
void PanelItemTest::sameAsWidget_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<bool>("picture");
    for (int r : {800, 1024, 1280}) {
        QTest::addRow("%d frame", r) << r << false;
        QTest::addRow("%d picture", r) << r << true;
    }
}

void PanelItemTest::sameAsWidget() {
    QFETCH(int, resolution);
    QFETCH(bool, picture);
    auto w = widgetAt(resolution, picture);
    qt::PanelWidget& widget = w.create();
    QuickPanel q({{"resolution", resolution}, {"pictureBackground", picture}});
    QCOMPARE(q.item->size().toSize(), widget.size());
    comparePanels(q, widget, "at the start");
    // The cloth's spiral and the bubbles it wipes away, in the same order on both.
    for (int t = 1; t <= 40; ++t) {
        QCOMPARE(q.item->tick(ElementName::TimerLappen), widget.tick(ElementName::TimerLappen));
        for (ElementId id : Drawn) {
            QCOMPARE(q.item->elementShown(id), widget.elementShown(id));
            QCOMPARE(q.item->elementRect(id), widget.elementRect(id));
        }
        if (t == 1 || t == 17 || t == 40) comparePanels(q, widget, qPrintable(QString("tick %1").arg(t)));
    }
}

// Each tick through the window's own partial repaint, as the window shows it, beside the
// widget panel: the software scene graph repaints only what changed, and does it without
// waking Qt's thread pool.
void PanelItemTest::ticksRepaintOnTheGuiThreadAsTheWidgetDraws() {
    if (!softwareSceneGraph) QSKIP("the software scene graph's partial repaint");
    auto w = widgetAt(1280, false);
    qt::PanelWidget& widget = w.create();
    QuickPanel q({{"resolution", 1280}});
    const auto tick = [&] {
        QSignalSpy swapped(&q.window, &QQuickWindow::frameSwapped);
        if (q.item->tick(ElementName::TimerLappen) != widget.tick(ElementName::TimerLappen)) return false;
        return swapped.wait(5000);
    };
    // The cloth and the bubble are drawn from their drawings once for their size, which Qt
    // may share out to its pool; what is started for that has ended before the ticks count.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    pool->setExpiryTimeout(1);
    for (int t = 1; t <= 10; ++t) QVERIFY(tick());
    QTRY_COMPARE(qt::test::pooledThreads(), 0);
    // From here a job for the pool would start a thread of its own, and it would stay.
    pool->setExpiryTimeout(-1);
    for (int t = 1; t <= 30; ++t) QVERIFY2(tick(), qPrintable(QString("tick %1 drew no frame").arg(t)));
    const int started = qt::test::pooledThreads();
    pool->setExpiryTimeout(expiry);
    QCOMPARE(started, 0);
    // Taking a picture of a window may convert it on the pool: compared only now.
    for (int t = 1; t <= 12; ++t) {
        QVERIFY(tick());
        comparePanels(q, widget, qPrintable(QString("tick %1").arg(t)));
    }
}

void PanelItemTest::ticksOverStrokesAndPicturesAsTheWidgetDraws_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("laterPicture");
    // Lines and a box across the cloth's way, drawn into the background after the start; a
    // picture set after them, smaller than the panel, over which they are drawn again.
    QTest::newRow("strokes over the back colour") << false << QString();
    QTest::newRow("strokes over a background picture") << true << QString();
    QTest::newRow("strokes, then a small picture") << false << QString("Footer/F05.gif");
}

// Where the cloth or a bubble lies over the back colour alone the item copies it as drawn over
// that colour; over a stroke or a picture it blends it: tick by tick the widget's pixels.
void PanelItemTest::ticksOverStrokesAndPicturesAsTheWidgetDraws() {
    QFETCH(bool, picture);
    QFETCH(QString, laterPicture);
    auto w = widgetAt(1280, picture);
    qt::PanelWidget& widget = w.create();
    QuickPanel q({{"resolution", 1280}, {"pictureBackground", picture}});
    for (Surface* surface : {&widget.container().surface(), &q.item->container().surface()}) {
        surface->setAutoRedraw(true);
        surface->line(0, 7680, 19200, 7680, 0x0000FF);
        surface->line(9600, 2400, 9600, 13000, 0x00FF00);
        surface->box(6000, 5000, 13000, 10000, 0xFF0000);
        if (!laterPicture.isEmpty())
            surface->setPicture(w.platform.loadPicture(SORVANEL_SAMPLE_TREE "/" + laterPicture.toStdString()));
    }
    QVERIFY(QTest::qWaitFor([&] { return q.item->lastRepaint().size() == q.item->size().toSize(); }));
    // A whole cycle of the cloth and the bubbles' return after it, each tick in a frame of its own.
    for (int t = 1; t <= 45; ++t) {
        QSignalSpy swapped(&q.window, &QQuickWindow::frameSwapped);
        QCOMPARE(q.item->tick(ElementName::TimerLappen), widget.tick(ElementName::TimerLappen));
        QVERIFY2(swapped.wait(5000), qPrintable(QString("tick %1 drew no frame").arg(t)));
        if (t % 3 == 0) comparePanels(q, widget, qPrintable(QString("tick %1").arg(t)));
    }
}

void PanelItemTest::picturesSeenThroughAnOpacity_data() {
    QTest::addColumn<bool>("container");
    QTest::newRow("the panel at half opacity") << false;
    QTest::newRow("its container at half opacity") << true;
}

// Seen through an opacity each picture is blended over what lies under it, as the scene graph
// does with any image: where a bubble's drawing is clear, its rectangle shows the background
// beside it.
void PanelItemTest::picturesSeenThroughAnOpacity() {
    QFETCH(bool, container);
    QuickPanel q({{"resolution", 1280}});
    q.window.setColor(Qt::black);
    (container ? q.window.contentItem() : static_cast<QQuickItem*>(q.item))->setOpacity(0.5);
    QSignalSpy swapped(&q.window, &QQuickWindow::frameSwapped);
    QVERIFY(q.item->tick(ElementName::TimerLappen));
    QVERIFY(swapped.wait(5000));
    const QImage shot = q.shot();
    int bubbles = 0;
    for (int i = 0; i < 6; ++i) {
        if (!q.item->elementShown(bubble(i))) continue;
        ++bubbles;
        const QRect r = q.item->elementRect(bubble(i));
        QCOMPARE(shot.pixelColor(r.topLeft()), shot.pixelColor(r.topLeft() - QPoint(1, 1)));
        QVERIFY(shot.pixelColor(r.center()) != shot.pixelColor(r.topLeft()));
    }
    QVERIFY(bubbles > 0);
}

void PanelItemTest::frameRowsAt1024() {
    QuickPanel q({{"resolution", 1024}});
    const QString wrong = qt::test::bevelFrameWrongAt1024(q.shot());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void PanelItemTest::exitKey_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("ticksHeld");
    QTest::addColumn<bool>("released");
    QTest::addColumn<std::vector<std::int32_t>>("executed");
    QTest::newRow("mouse held for three seconds") << "mouse" << 3 << false << std::vector<std::int32_t>{1311};
    QTest::newRow("mouse released after two") << "mouse" << 2 << true << std::vector<std::int32_t>{};
    QTest::newRow("right button held for three") << "right" << 3 << false << std::vector<std::int32_t>{};
    QTest::newRow("finger held while another taps") << "fingers" << 3 << false << std::vector<std::int32_t>{1311};
    QTest::newRow("finger released after two") << "finger" << 2 << true << std::vector<std::int32_t>{};
}

void PanelItemTest::exitKey() {
    QFETCH(QString, how);
    QFETCH(int, ticksHeld);
    QFETCH(bool, released);
    QFETCH(std::vector<std::int32_t>, executed);
    QuickPanel q({{"resolution", 1024}});
    QSignalSpy functions(q.item, &PanelItem::executeFunction);
    q.item->tick(ElementName::TimerLappen);
    const QPoint key = q.key(11);
    if (how == "mouse") QTest::mousePress(&q.window, Qt::LeftButton, {}, key);
    else if (how == "right") QTest::mousePress(&q.window, Qt::RightButton, {}, key);
    else QTest::touchEvent(&q.window, touch_).press(0, key);
    if (how == "fingers") {
        // A second finger on key 5 and off it again does not let go of key 11.
        QTest::touchEvent(&q.window, touch_).stationary(0).press(1, q.key(5));
        QTest::touchEvent(&q.window, touch_).stationary(0).release(1, q.key(5));
    }
    const bool counting = how != "right";
    QCOMPARE(q.item->elementShown(CountdownLabel), counting);
    QCOMPARE(q.item->elementShown(Cloth), !counting);
    for (int s = 0; s < ticksHeld; ++s) QCOMPARE(q.item->tick(ElementName::Timer), counting);
    if (released) {
        if (how == "mouse") QTest::mouseRelease(&q.window, Qt::LeftButton, {}, key);
        else QTest::touchEvent(&q.window, touch_).release(0, key);
        QVERIFY(!q.item->elementShown(CountdownLabel));
        QVERIFY(q.item->elementShown(Cloth));
        QVERIFY(!q.item->tick(ElementName::Timer));
    }
    std::vector<std::int32_t> got;
    for (const QList<QVariant>& call : functions) got.push_back(call.at(0).toInt());
    if (how == "fingers") got.erase(std::remove(got.begin(), got.end(), 1305), got.end());  // key 5's own tap
    QCOMPARE(got, executed);
}

void PanelItemTest::tapElsewhereDoesNothing() {
    QuickPanel q({{"resolution", 1024}});
    QSignalSpy functions(q.item, &PanelItem::executeFunction);
    q.item->tick(ElementName::TimerLappen);
    const QImage before = q.shot();
    const std::int16_t angle = q.item->panel()->WipeAngle, countdown = q.item->panel()->CountdownValue;
    const QQuickItem* footer = q.item->footerItem();
    const QPoint places[] = {
        QPoint(512, 400), q.item->elementRect(Cloth).center(), q.item->elementRect(bubble(2)).center(),
        q.item->elementRect({ElementName::Header}).center(), q.item->elementRect({ElementName::Überschrift}).center(),
        q.key(1),  // a key that is not shown
        QPoint(int(footer->x() + sorvanel::quick::FooterInput::keyRect(11, footer->width(), footer->height()).right()) + 1,
               q.key(11).y()),  // in the gap right of key 11
    };
    for (QPoint at : places) {
        QTest::mouseClick(&q.window, Qt::LeftButton, {}, at);
        QTest::mouseDClick(&q.window, Qt::LeftButton, {}, at);
        QTest::touchEvent(&q.window, touch_).press(0, at);
        QTest::touchEvent(&q.window, touch_).release(0, at);
    }
    QCOMPARE(functions.count(), 0);
    QCOMPARE(q.shot(), before);
    QCOMPARE(q.item->panel()->WipeAngle, angle);
    QCOMPARE(q.item->panel()->CountdownValue, countdown);
    QVERIFY(!q.item->elementShown(CountdownLabel));
}

void PanelItemTest::heading_data() {
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << false << "Screen cleaning";
    QTest::newRow("Arabic, right to left") << true << QString::fromUtf8("تنظيف الشاشة");
}

void PanelItemTest::heading() {
    QFETCH(bool, arabic);
    QFETCH(QString, text);
    QuickPanel q({{"resolution", 1024}, {"arabic", arabic}});
    QQuickItem* heading = q.item->headingItem();
    QCOMPARE(heading->property("text").toString(), text);
    QCOMPARE(heading->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    QCOMPARE(heading->property("rightToLeft").toBool(), arabic);
    QCOMPARE(heading->property("font").value<QFont>().pixelSize(), 25);
    // The text's ink in the middle of the panel, as on the widget platform; the
    // glyphs themselves are Qt Quick's text rendering, not the widget's.
    const QImage img = q.shot();
    const QRect r = q.item->elementRect({ElementName::Überschrift});
    QRect ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 60) ink |= QRect(x, y, 1, 1);
    QVERIFY(ink.width() > 100);
    QVERIFY2(qAbs(ink.center().x() - 512) <= 3, qPrintable(QString::number(ink.center().x())));
}

void PanelItemTest::headingAsOnEveryScreen_data() { qt::test::addHeadingRows(); }

// The heading's text, its side and its direction as every screen has them (hosts/heading.h).
void PanelItemTest::headingAsOnEveryScreen() {
    const qt::test::HeadingRow row = qt::test::headingRow();
    QVERIFY(row.rule());
    QuickPanel q({{"resolution", 1024}, {"language", QString(row.language.language)}});
    q.item->model({ElementName::Überschrift}).assign(Member::Alignment, -1, row.place.alignment);
    QQuickItem* heading = q.item->headingItem();
    QCOMPARE(heading->property("text").toString(), row.text());
    QCOMPARE(heading->property("rightToLeft").toBool(), row.place.rightToLeft);
    // The text is drawn in that direction.
    const QQuickItem* drawn = heading->childItems().value(0);
    QVERIFY(drawn);
    QCOMPARE(drawn->property("text").toString().front(), QChar(row.place.rightToLeft ? 0x200F : 0x200E));
    const QString misplaced = qt::test::misplacedInk(q.shot(), q.item->elementRect({ElementName::Überschrift}), row);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
}

void PanelItemTest::keyPictureAsOnEveryScreen_data() { qt::test::addKeyPictureRows(); }

// A footer key shows a picture of its colour in its inside, or no picture and its number, as
// every screen does (hosts/footer_keys.h).
void PanelItemTest::keyPictureAsOnEveryScreen() {
    const qt::test::KeyPictureTree tree;
    QuickPanel q({{"resolution", 1024}, {"tree", QString::fromStdString(tree.path())}});
    const QRect bar = q.item->elementRect({ElementName::Fußzeile});
    QVERIFY(tree.rule(bar.width(), bar.height()));
    q.item->model({ElementName::Fußzeile})
        .assign(Member::TastePicture, stand_in_cases::PictureKey, tree.write(bar.width(), bar.height()));
    // The picture is Qt Quick's image's to load, which may take a frame.
    QString wrong;
    QTRY_VERIFY2((wrong = qt::test::keyNotAsTheRowSays(q.shot(), bar, tree.row(), 8)).isEmpty(), qPrintable(wrong));
    const QVariantList pictures = q.item->footerItem()->property("keyPicture").toList();
    QCOMPARE(pictures.value(stand_in_cases::PictureKey).toString().isEmpty(), !tree.row().shown);
}

void PanelItemTest::hostSignals_data() {
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<bool>("emptyTree");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("a machine that is no number") << QVariantMap{{"parameters", QVariantMap{{"Ch-1.intern<.aktuelle_maschine>", "x"}}}} << false << 13 << "";
    QTest::newRow("no background picture") << QVariantMap{{"pictureBackground", true}} << true << 0 << "service_1024.bmp' can not be loaded !";
}

void PanelItemTest::hostSignals() {
    QFETCH(QVariantMap, properties);
    QFETCH(bool, emptyTree);
    QFETCH(int, error);
    QFETCH(QString, message);
    QTemporaryDir tree;
    properties.insert("resolution", 1024);
    if (emptyTree) properties.insert("tree", QUrl::fromLocalFile(tree.path()).toString());
    QStringList messages;
    QList<int> errors;
    // The handlers are in place before the panel starts.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Sorvanel\nCleaningPanel {}", QUrl());
    std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
    auto* item = qobject_cast<PanelItem*>(object.get());
    QVERIFY(item);
    item->setRealTimers(false);
    properties.insert("seed", Seed);
    component.setInitialProperties(item, properties);
    connect(item, &PanelItem::messageShown, this, [&](const QString& text) { messages << text; });
    connect(item, &PanelItem::errorReported, this, [&](int number, const QString&, const QString&, const QString&, bool) { errors << number; });
    component.completeCreate();
    if (error) QVERIFY(errors.contains(error));
    else QVERIFY(errors.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].endsWith(message), qPrintable(messages[0]));
    }
}

// A host's own footer bar: it is given the keys and its keyDown and keyUp reach the panel.
void PanelItemTest::hostFooterBar() {
    QuickPanel q({{"resolution", 1024}}, R"(
import QtQuick
import Sorvanel
CleaningPanel {
    footerBar: Component {
        Rectangle {
            signal keyDown(int key)
            signal keyUp(int key)
            property var keyVisible
            property var keyCode
            property var keyPicture
            property var panel
            color: "green"
        }
    }
})");
    QSignalSpy functions(q.item, &PanelItem::executeFunction);
    QQuickItem* footer = q.item->footerItem();
    QVERIFY(footer);
    const QVariantList visible = footer->property("keyVisible").toList(), codes = footer->property("keyCode").toList();
    QCOMPARE(visible.size(), 12);
    QCOMPARE(visible[11].toBool(), true);
    QCOMPARE(visible[1].toBool(), false);
    QCOMPARE(codes[5].toInt(), 1305);
    QCOMPARE(footer->property("panel").value<QObject*>(), q.item);
    QCOMPARE(q.item->elementRect({ElementName::Fußzeile}), QRectF(footer->position(), footer->size()).toRect());
    QCOMPARE(q.shot().pixelColor(q.key(11)), QColor("green"));
    QMetaObject::invokeMethod(footer, "keyDown", Q_ARG(int, 11));
    for (int s = 0; s < 3; ++s) QVERIFY(q.item->tick(ElementName::Timer));
    QCOMPARE(functions.count(), 1);
    QCOMPARE(functions[0][0].toInt(), 1311);
}

namespace {

// What the item says through Qt's logging: the category and the text of each line.
QStringList logged;
QtMessageHandler testsHandler = nullptr;
void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged << QString::fromLatin1(context.category) + " | " + text;
    testsHandler(type, context, text);
}

}  // namespace

// A program's host given in C++ before the item is complete: the panel runs on its parameters,
// tree, language, messenger and function execution, none of the item's own, and its host
// properties are said to be not read.
void PanelItemTest::programsHost() {
    qt::test::TestHost host;
    host.parameters = qt::test::at(800, false, 2);
    host.parameters[param::Arabic] = Null{};  // a report for the host's messenger
    host.tree.emplace(SORVANEL_SAMPLE_TREE);
    host.hostLanguage = "xx";  // a warning for the host
    logged.clear();
    testsHandler = qInstallMessageHandler(keepLine);
    {
        std::optional<QSignalSpy> executed, reported;
        QuickPanel q({{"resolution", 1280}, {"tree", "/nonexistent"}}, "import Sorvanel\nCleaningPanel {}",
                     [&](PanelItem& item) {
                         item.setHost(host);
                         executed.emplace(&item, &PanelItem::executeFunction);
                         reported.emplace(&item, &PanelItem::errorReported);
                     });
        PanelItem* item = q.item;
        QCOMPARE(item->size(), QSizeF(800, 600));
        QCOMPARE(item->exitFunction(), 1211);
        item->executeKey(6);
        QCOMPARE(host.executed, std::vector<std::int32_t>{1206});
        QCOMPARE(host.reports, std::vector<std::string>{"HoleAufloesung: 94 Invalid use of Null"});
        QCOMPARE(host.warnings.size(), std::size_t{1});
        QVERIFY2(host.warnings[0].starts_with("language \"xx\" has no text"), host.warnings[0].c_str());
        QCOMPARE(item->headingItem()->property("text").toString(), QString("Screen cleaning"));
        QCOMPARE(executed->count(), 0);
        QCOMPARE(reported->count(), 0);
        item->setHost(host);
    }
    qInstallMessageHandler(testsHandler);
    QCOMPARE(logged.filter(QRegularExpression("^CleaningPanel \\| ")),
             (QStringList{"CleaningPanel | resolution, machine, arabic, pictureBackground, language, tree and parameters "
                          "are its host's, which the program gave it: the properties are not read",
                          "CleaningPanel | host set after the panel started does not change it"}));
}

// Two items given one program's host run on one module: both panels' reports reach one messenger,
// the first of them the first report, and the second item's seed, other than the first's, is said
// to be not read.
void PanelItemTest::programsHostShared() {
    struct Host : qt::test::TestHost {
        std::vector<bool> firsts;
        Object createErrorMessenger() override {
            return std::make_shared<ErrorMessenger>([this](const Report& r) { firsts.push_back(r.firstReport); });
        }
    } host;
    host.parameters = qt::test::at(1024);
    host.parameters[param::Arabic] = Null{};  // a report from each start-up
    host.tree.emplace(SORVANEL_SAMPLE_TREE);
    logged.clear();
    testsHandler = qInstallMessageHandler(keepLine);
    {
        const auto given = [&](PanelItem& item) { item.setHost(host); };
        QuickPanel a({}, "import Sorvanel\nCleaningPanel {}", given);
        QuickPanel b({{"seed", 7}}, "import Sorvanel\nCleaningPanel {}", given);
        QCOMPARE(host.firsts, (std::vector<bool>{true, false}));
    }
    qInstallMessageHandler(testsHandler);
    QCOMPARE(logged.filter(QRegularExpression("^CleaningPanel \\| properties not read, as")),
             QStringList{"CleaningPanel | properties not read, as the host services it shares were made from the first "
                         "panel's: seed"});
}

void PanelItemTest::ownWarnings_data() {
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<bool>("setLate");  // resolution and machine set ten times each after the start
    QTest::addColumn<QStringList>("lines");  // the beginnings of what it says, in order
    const QString empty = QDir::temp().filePath("sorvanel-quick-empty-tree");
    QDir().mkpath(empty);
    QTest::newRow("a tree without its language table")
        << QVariantMap{{"tree", empty}} << false << QStringList{"CleaningPanel | no language table " + empty};
    QTest::newRow("a box nobody could close")
        << QVariantMap{{"tree", empty}, {"pictureBackground", true}} << false
        << QStringList{"CleaningPanel | no language table ",
                       "CleaningPanel | message box: Picture '" + empty + "/standard/service_1024.bmp' can not be loaded !"};
    QTest::newRow("a report nobody listens to")
        << QVariantMap{{"parameters", QVariantMap{{"Ch-1.intern<.aktuelle_maschine>", "x"}}}} << false
        << QStringList{"CleaningPanel | error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)"};
    QTest::newRow("a parameter of no automation type")
        << QVariantMap{{"parameters", QVariantMap{{"p", QVariantList{1}}}}} << false
        << QStringList{"CleaningPanel | parameter \"p\" is no number, text, truth value or null"};
    // The name cut short at the NUL would be /etc.
    QTest::newRow("a tree named with a NUL")
        << QVariantMap{{"tree", QString(QChar(0)) + "/etc"}} << false
        << QStringList{"CleaningPanel | the tree cannot be used: the name \"\\0/etc\" holds a NUL character",
                       "CleaningPanel | no language table Language\\Sorvanel.lang",
                       "CleaningPanel | error 53 \"File not found\" from HostService in OpenIni"};
    QTest::newRow("properties set again and again after the start")
        << QVariantMap{} << true
        << QStringList{"CleaningPanel | resolution set after the panel started does not change it",
                       "CleaningPanel | machine set after the panel started does not change it"};
}

void PanelItemTest::ownWarnings() {
    QFETCH(QVariantMap, properties);
    QFETCH(bool, setLate);
    QFETCH(QStringList, lines);
    if (properties.contains("pictureBackground") && !qt::unattended())
        QSKIP("on a screen the box waits for its operator");
    properties.insert("resolution", 1024);
    logged.clear();
    testsHandler = qInstallMessageHandler(keepLine);
    {
        QuickPanel q(properties);
        for (int i = 0; setLate && i < 10; ++i) {
            q.item->setResolution(i % 2 ? 800 : 1280);
            q.item->setMachine(i);
        }
    }
    qInstallMessageHandler(testsHandler);
    QStringList said = logged.filter(QRegularExpression("^CleaningPanel \\| |sorvanel"));
    QVERIFY2(said.size() == lines.size(), qPrintable(said.join('\n')));
    for (qsizetype i = 0; i < lines.size(); ++i) QVERIFY2(said[i].startsWith(lines[i]), qPrintable(said[i]));
}

// The same writes start and stop the item's timers so that they tick when the headless clock ticks.
void PanelItemTest::timersFollowTheOneRule() {
    for (const sorvanel::testing::TimerCase& c : sorvanel::testing::timerCases()) {
        std::vector<sorvanel::testing::TimerCall> calls;
        std::int64_t now = 0;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import Sorvanel\nCleaningPanel {}", QUrl());
        std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
        auto* item = qobject_cast<PanelItem*>(object.get());
        QVERIFY(item);
        component.setInitialProperties(item, {{"tree", SORVANEL_SAMPLE_TREE}, {"seed", Seed}});
        item->timers().told = [&](ElementName timer, std::int32_t interval) {
            if (timer == ElementName::TimerLappen) calls.push_back({now, interval});
        };
        component.completeCreate();
        for (const sorvanel::testing::TimerWrite& write : c.writes) {
            now = write.at;
            item->model({ElementName::TimerLappen}).assign(write.member, -1, write.value);
        }
        QVERIFY2(sorvanel::testing::ticksOf(calls) == sorvanel::testing::headlessTicks(c), c.name.c_str());
        item->timers().told = nullptr;
    }
}

QTEST_MAIN(PanelItemTest)
