// The built sorvanel program on real display servers, each test with a server
// of its own: an X server (Xvfb), where xdotool gives the program real input,
// and a Wayland compositor (weston on its headless backend), where nothing
// outside a client can give it input, so a run and its picture are all.
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

#include "app/sorvanel/program.h"
#include "display_server.h"
#include "qt/elements/footer_bar.h"
#include "qt/qt_platform.h"
#include "server_test.h"

using namespace sorvanel;
using namespace sorvanel::test;

Q_DECLARE_METATYPE(sorvanel::test::ServerKind)

namespace {

const QColor White(255, 255, 255), Grey(128, 128, 128), Back(192, 192, 192);

struct Xdo {
    bool ok = false;
    QString out;
};

Xdo xdotool(const DisplayServer& server, const QStringList& arguments) {
    const ClientRun r = runClient(server, "xdotool", arguments, QDeadlineTimer(5000));
    return {r.status == 0, r.out};
}

// Where keys 5 and 11 of the panel lie in a window of this size, from the
// program's own window laid out in this process (at the same 96 dpi).
struct KeyCentres {
    QPoint key5, key11;
};

KeyCentres keyCentres(QSize windowSize, std::int32_t resolution) {
    std::ostringstream out, err;
    app::CommandLine c;
    c.tree = SORVANEL_SAMPLE_TREE;
    c.resolution = resolution;
    auto host = app::makeHost(c, SORVANEL_PROGRAM, out, err);
    qt::QtPlatform platform(*host, "Sorvanel", 1u);
    Module module(platform);
    app::PanelWindow window(module, *host, qt::PanelOptions{false});
    window.show();
    window.resize(windowSize);
    QCoreApplication::processEvents();
    const qt::FooterBar& footer = window.panel().footer();
    return {footer.mapTo(&window, footer.keyRect(5).center()), footer.mapTo(&window, footer.keyRect(11).center())};
}

QString xy(QPoint p) { return QString("%1 %2").arg(p.x()).arg(p.y()); }

// twm, a window manager without EWMH, which frames every window with a title bar: placed
// where the window asks rather than by the user's hand, in X's built-in font.
class Twm {
public:
    // Empty once it manages the server's screen, else why not.
    QString start(const DisplayServer& server) {
        if (!folder_.isValid()) return "no folder for twm's settings";
        QFile settings(folder_.filePath("twmrc"));
        if (!settings.open(QIODevice::WriteOnly)) return "cannot write twm's settings";
        for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
            settings.write(QByteArray(font) + " \"fixed\"\n");
        settings.write("RandomPlacement\nUsePPosition \"on\"\n");
        settings.close();
        QProcessEnvironment environment = server.clientEnvironment();
        environment.insert("LC_ALL", "C");
        twm_.start("twm", {"-f", settings.fileName()}, environment);
        // It manages the screen once it redirects the root window's substructure.
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired() && twm_.running(); QTest::qWait(50)) {
            const ClientRun root = runClient(server, "xwininfo", {"-root", "-events"}, QDeadlineTimer(5000));
            if (root.out.contains("SubstructureRedirect")) return {};
        }
        return "twm did not take the screen: " + twm_.err();
    }

private:
    QTemporaryDir folder_;
    Client twm_;
};

}  // namespace

void ServerTest::screenshot_data() {
    QTest::addColumn<ServerKind>("kind");
    QTest::addColumn<bool>("fullscreen");
    QTest::newRow("x11 window") << ServerKind::X11 << false;
    QTest::newRow("x11 full screen") << ServerKind::X11 << true;
    QTest::newRow("wayland window") << ServerKind::Wayland << false;
    QTest::newRow("wayland full screen") << ServerKind::Wayland << true;
}

void ServerTest::screenshot() {
    QFETCH(ServerKind, kind);
    QFETCH(bool, fullscreen);
    if (const QString missing = DisplayServer::missing(kind); !missing.isEmpty()) QSKIP(qPrintable(missing));
    DisplayServer server({kind, QSize(1280, 1024)});
    const QString failed = server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    QTemporaryDir folder;
    const QString shot = folder.filePath("shot.png");
    QStringList arguments{"--resolution", "1024", "--seconds", "2", "--seed", "3", "--screenshot", shot};
    if (fullscreen) arguments << "--fullscreen";
    const ClientRun r = runClient(server, SORVANEL_PROGRAM, arguments, QDeadlineTimer(15000));
    QVERIFY2(r.status == 0, qPrintable(QString("status %1: %2").arg(r.status).arg(r.err)));
    QVERIFY2(r.out.startsWith("ran for 2 seconds\nscreenshot written to " + shot + "\n"), qPrintable(r.out));
    QImage image(shot);
    QCOMPARE(image.size(), QSize(1024, 768));
    image = image.convertToFormat(QImage::Format_RGB32);
    // The frame's rows at x = 300: the top band on rows 112 and 113, the bottom band on 684 and 685.
    const std::pair<int, QColor> rows[] = {{111, Back}, {112, White}, {113, White}, {114, Back},
                                           {683, Back}, {684, Grey},  {685, Grey},  {686, Back}};
    for (const auto& [y, colour] : rows) QCOMPARE(image.pixelColor(300, y), colour);
}

// Real clicks through the X server, on the widget program and on the Qt Quick one: the layout
// of their footers is one, so the widget panel laid out here gives the keys' places for both.
void ServerTest::realInputOnX11_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("resolution");
    QTest::newRow("sorvanel") << SORVANEL_PROGRAM << QSize(1280, 1024) << 1024;
#ifdef SORVANEL_QUICK
    QTest::newRow("sorvanel-quick") << SORVANEL_QUICK << QSize(1280, 1024) << 1024;
    // Too large for the screen: the window is moved so that key 11 can be held.
    QTest::newRow("sorvanel-quick, 1280 on 1024 x 768") << SORVANEL_QUICK << QSize(1024, 768) << 1280;
#endif
}

void ServerTest::realInputOnX11() {
    QFETCH(QString, program);
    QFETCH(QSize, screen);
    QFETCH(int, resolution);
    if (const QString missing = DisplayServer::missing(ServerKind::X11); !missing.isEmpty()) QSKIP(qPrintable(missing));
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("xdotool is not installed (Debian package xdotool)");
    DisplayServer server({ServerKind::X11, screen});
    const QString failed = server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    Client sorvanel;
    sorvanel.start(program, {"--resolution", QString::number(resolution), "--seconds", "20"}, server.clientEnvironment());
    QString window;
    for (QDeadlineTimer shown(10000); window.isEmpty() && !shown.hasExpired() && sorvanel.running(); QTest::qWait(50))
        window = xdotool(server, {"search", "--onlyvisible", "--name", "^Sorvanel$"}).out.section('\n', 0, 0);
    QVERIFY2(!window.isEmpty(), qPrintable(sorvanel.err()));
    // Mapped is not yet shown: Qt takes input once the window is exposed, a moment later.
    QTest::qWait(500);
    const Xdo geometry = xdotool(server, {"getwindowgeometry", "--shell", window});
    QVERIFY(geometry.ok);
    QMap<QString, int> g;
    for (const QString& line : geometry.out.split('\n', Qt::SkipEmptyParts)) g[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    const QPoint origin(g["X"], g["Y"]);
    const KeyCentres keys = keyCentres(QSize(g["WIDTH"], g["HEIGHT"]), resolution);
    const QRect onScreen(QPoint(), screen);
    QVERIFY2(onScreen.contains(origin + keys.key11), qPrintable(QString("key 11 at %1").arg(xy(origin + keys.key11))));

    QString said;
    if (onScreen.contains(origin + keys.key5)) {
        // A click on key 5 executes its function, and the program goes on.
        QVERIFY(xdotool(server, ("mousemove " + xy(origin + keys.key5) + " click 1").split(' ')).ok);
        for (QDeadlineTimer told(5000); !sorvanel.out().contains('\n') && !told.hasExpired();) QTest::qWait(50);
        said = "ExecuteFunction 1305 (key 5)\n";
        QCOMPARE(sorvanel.out(), said);
    } else {
        QVERIFY2(sorvanel.err().contains("the window is placed so that key 11 is on the screen"), qPrintable(sorvanel.err()));
    }

    // The right button held on the exit key for longer than the countdown does nothing.
    QVERIFY(xdotool(server, ("mousemove " + xy(origin + keys.key11) + " mousedown 3").split(' ')).ok);
    QTest::qWait(3500);
    QVERIFY(xdotool(server, {"mouseup", "3"}).ok);
    QVERIFY2(sorvanel.running(), qPrintable(sorvanel.out()));
    QCOMPARE(sorvanel.out(), said);

    // The left button held there for three seconds ends it, long before its 20 seconds.
    QVERIFY(xdotool(server, {"mousedown", "1"}).ok);
    QVERIFY2(sorvanel.wait(QDeadlineTimer(8000)), qPrintable(sorvanel.out()));
    xdotool(server, {"mouseup", "1"});
    QCOMPARE(sorvanel.status(), 0);
    QCOMPARE(sorvanel.out().section('\n', -2), QString("ExecuteFunction 1311 (exit: leaving the screen)\n"));
    QCOMPARE(sorvanel.out(), said + "ExecuteFunction 1311 (exit: leaving the screen)\n");
}

// Without a window manager no window gets a frame, so the screen fit takes none at once instead
// of showing a window and waiting for one; with one the frame is measured and counts.
void ServerTest::windowFrameOnX11_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("manager");
    QTest::newRow("sorvanel, no window manager") << SORVANEL_PROGRAM << false;
    QTest::newRow("sorvanel, twm") << SORVANEL_PROGRAM << true;
#ifdef SORVANEL_QUICK
    QTest::newRow("sorvanel-quick, no window manager") << SORVANEL_QUICK << false;
    QTest::newRow("sorvanel-quick, twm") << SORVANEL_QUICK << true;
#endif
}

void ServerTest::windowFrameOnX11() {
    QFETCH(QString, program);
    QFETCH(bool, manager);
    if (const QString missing = DisplayServer::missing(ServerKind::X11); !missing.isEmpty()) QSKIP(qPrintable(missing));
    if (manager && QStandardPaths::findExecutable("twm").isEmpty()) QSKIP("twm is not installed (Debian package twm)");
    if (manager && QStandardPaths::findExecutable("xwininfo").isEmpty())
        QSKIP("xwininfo is not installed (Debian package x11-utils)");
    DisplayServer server({ServerKind::X11, QSize(1280, 1024)});
    const QString failed = server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    Twm twm;
    if (manager) {
        const QString why = twm.start(server);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The 1280 panel fits the screen exactly, so its window's frame decides.
    const ClientRun r = runClient(server, program, {"--verbose", "--seconds", "1"}, QDeadlineTimer(15000));
    QVERIFY2(r.status == 0, qPrintable(QString("status %1: %2").arg(r.status).arg(r.err)));
    const QString name = QFileInfo(program).fileName();
    static const QRegularExpression measured(": window frame: (\\d+), (\\d+), (\\d+), (\\d+) ");
    const QRegularExpressionMatch frame = measured.match(r.err);
    if (!manager) {
        QVERIFY2(r.err.contains(name + ": window frame: none, no window manager runs\n"), qPrintable(r.err));
        QVERIFY2(!frame.hasMatch(), qPrintable(r.err));
        QVERIFY2(r.out.startsWith("resolution 1280: the largest panel that fits the screen"), qPrintable(r.out));
    } else {
        // twm's title bar over the window leaves the 1280 panel too little room.
        QVERIFY2(frame.hasMatch() && frame.captured(2).toInt() > 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith("resolution 1024: the largest panel that fits the screen"), qPrintable(r.out));
    }
}

QTEST_MAIN(ServerTest)
