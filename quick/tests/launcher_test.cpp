// sorvanel-quick as a user starts it: on an X server (Xvfb), on a Wayland compositor (weston on
// its headless backend) and offscreen, with no variable of Qt's set beyond the display itself,
// and with each of the user's own choices of scene graph and Wayland buffer integration. The
// scene graph it drew with is the one its window reports (--verbose).
#include <QObject>
#include <QRegularExpression>
#include <QTest>

#include "display_server.h"

using namespace sorvanel::test;

namespace {

// Qt's variables that choose the platform, the scene graph and how Wayland buffers are made.
const char* const QtChoices[] = {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND",
                                 "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION"};

// The environment of a user on this display: the display and the runtime folder, and of Qt's
// choices only those given ("QT_QUICK_BACKEND=opengl").
QProcessEnvironment userEnvironment(QProcessEnvironment environment, const QStringList& settings) {
    for (const char* name : QtChoices) environment.remove(name);
    for (const QString& setting : settings) environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    return environment;
}

// A table of settings and the scene graph each ends in: "software", "opengl", or "refused"
// (exit status 2 and one line that names the setting).
void addSettings(const char* where, const QList<std::pair<QStringList, QString>>& rows) {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("drawn");
    for (const auto& [settings, drawn] : rows)
        QTest::addRow("%s, %s", where, settings.isEmpty() ? "defaults" : qPrintable(settings.join(' '))) << settings << drawn;
}

void checkRun(const ClientRun& r, const QStringList& settings, const QString& drawn, const QString& platform) {
    const QString said = QString("status %1\n%2%3").arg(r.status).arg(r.out, r.err);
    if (drawn == "refused") {
        QVERIFY2(r.status == 2, qPrintable(said));
        QVERIFY2(r.err.count('\n') == 1 && r.err.startsWith("sorvanel-quick: "), qPrintable(said));
        QVERIFY2(std::any_of(settings.begin(), settings.end(), [&](const QString& s) { return r.err.contains(s); }),
                 qPrintable(said));
        QVERIFY2(r.out.isEmpty(), qPrintable(said));
        return;
    }
    QVERIFY2(r.status == 0, qPrintable(said));
    QVERIFY2(r.out.endsWith("ran for 1 seconds\n"), qPrintable(said));
    QVERIFY2(r.err.contains("sorvanel-quick: Qt platform " + platform + "\n"), qPrintable(said));
    QVERIFY2(r.err.contains("sorvanel-quick: scene graph " + drawn + "\n"), qPrintable(said));
    // With the user's defaults Qt has nothing to say.
    if (settings.isEmpty()) {
        static const QRegularExpression ours("^(sorvanel-quick: [^\n]*\n)*$");
        QVERIFY2(ours.match(r.err).hasMatch(), qPrintable(said));
    }
}

void runOn(ServerKind kind, const QString& platform) {
    QFETCH(QStringList, settings);
    QFETCH(QString, drawn);
    if (const QString missing = DisplayServer::missing(kind); !missing.isEmpty()) QSKIP(qPrintable(missing));
    DisplayServer server({kind, QSize(1280, 1024)});
    const QString failed = server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QProcessEnvironment environment = userEnvironment(server.clientEnvironment(), settings);
    // Wayland where only WAYLAND_DISPLAY names a display, as the program chooses it itself.
    if (kind == ServerKind::Wayland) environment.remove("DISPLAY");
    Client launcher;
    launcher.start(SORVANEL_QUICK, {"--verbose", "--seconds", "1"}, environment);
    launcher.wait(QDeadlineTimer(20000));
    checkRun({launcher.status(), launcher.out(), launcher.err()}, settings, drawn, platform);
}

}  // namespace

class LauncherTest : public QObject {
    Q_OBJECT

private slots:
    void onX11_data() {
        addSettings("x11", {{{}, "software"},
                            {{"QT_QUICK_BACKEND=software"}, "software"},
                            {{"QT_QUICK_BACKEND=opengl"}, "opengl"},
                            {{"QSG_RHI_BACKEND=opengl"}, "opengl"}});
    }
    void onX11() { runOn(ServerKind::X11, "xcb"); }

    // Every choice a user may make of the scene graph and the buffer integration: it runs, or it
    // is refused in one line, never an abort.
    void onWayland_data() {
        QList<std::pair<QStringList, QString>> rows;
        for (const QString backend : {"", "software", "opengl"})
            for (const QString integration : {"", "none", "wayland-egl"}) {
                QStringList settings;
                if (!backend.isEmpty()) settings << "QT_QUICK_BACKEND=" + backend;
                if (!integration.isEmpty()) settings << "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=" + integration;
                rows.append({settings, QString(backend != "opengl" ? "software" : integration == "none" ? "refused" : "opengl")});
            }
        rows.append({QStringList{"QSG_RHI_BACKEND=opengl"}, QString("opengl")});
        rows.append({QStringList{"QSG_RHI_BACKEND=opengl", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none"}, QString("refused")});
        addSettings("wayland", rows);
    }
    void onWayland() { runOn(ServerKind::Wayland, "wayland"); }

    // Qt's offscreen platform has no OpenGL context.
    void offscreen_data() {
        addSettings("offscreen", {{{}, "software"}, {{"QT_QUICK_BACKEND=opengl"}, "refused"}});
    }
    void offscreen() {
        QFETCH(QStringList, settings);
        QFETCH(QString, drawn);
        QProcessEnvironment environment = userEnvironment(QProcessEnvironment::systemEnvironment(), settings);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) environment.remove(name);
        QTemporaryDir folder;
        Client launcher;
        launcher.start(SORVANEL_QUICK, {"--verbose", "--seconds", "1", "--screenshot", folder.filePath("shot.png")},
                       environment);
        launcher.wait(QDeadlineTimer(20000));
        ClientRun r{launcher.status(), launcher.out(), launcher.err()};
        // The screenshot's line follows the run's.
        r.out.remove(QRegularExpression("screenshot written to [^\n]*\n$"));
        checkRun(r, settings, drawn, "offscreen");
    }
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
