// sorvanel-quick: the panel as the QML type CleaningPanel, full screen or in a
// window, with the options of sorvanel.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QVulkanInstance>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/program.h"
#include "app/sorvanel/session.h"
#include "quick/launcher/quick_run_window.h"

namespace fs = std::filesystem;
using namespace sorvanel;

namespace {

// How the scene graph draws. Qt's default on Linux is OpenGL, which on a panel PC without a GPU
// runs on Mesa's software rasterizer at thirty times the CPU of Qt's own software renderer; the
// panel changes a few rectangles a frame, which the software renderer draws on any machine
// for next to nothing. So it draws in software unless the user chose otherwise.
struct SceneGraph {
    enum Api { Software, OpenGL, Vulkan, Other } api = Software;
    std::string chosenBy;  // the user's variable, "QT_QUICK_BACKEND=opengl"; empty where the program chose
    bool qt5Name = false;  // QT_QUICK_BACKEND=opengl, which Qt 6 does not know
};

SceneGraph sceneGraph() {
    const QByteArray rhi = qgetenv("QSG_RHI_BACKEND");
    const auto rhiApi = [&] {
        if (rhi.isEmpty() || rhi == "opengl" || rhi == "gl" || rhi == "gles2") return SceneGraph::OpenGL;
        return rhi == "vulkan" ? SceneGraph::Vulkan : SceneGraph::Other;
    };
    // As Qt reads them: QMLSCENE_DEVICE before QT_QUICK_BACKEND, either before QSG_RHI_BACKEND.
    for (const char* variable : {"QMLSCENE_DEVICE", "QT_QUICK_BACKEND"}) {
        const QByteArray adaptation = qgetenv(variable);
        if (adaptation.isEmpty()) continue;
        const std::string chosenBy = std::string(variable) + "=" + adaptation.toStdString();
        if (adaptation == "software") return {SceneGraph::Software, chosenBy};
        if (adaptation == "opengl") return {SceneGraph::OpenGL, chosenBy, true};
        return {adaptation == "rhi" ? rhiApi() : SceneGraph::Other, chosenBy};
    }
    if (!rhi.isEmpty()) return {rhiApi(), "QSG_RHI_BACKEND=" + rhi.toStdString()};
    return {};
}

#if !QT_CONFIG(vulkan)
struct QVulkanInstance {  // a Qt without Vulkan
    bool create() { return false; }
    bool isValid() const { return false; }
};
#endif

// Sets the scene graph up as chosen, before the first window. Returns the graphics API the
// platform cannot give, at whose first frame the scene graph would abort the program; empty
// where all it needs is there.
std::string setUpSceneGraph(const SceneGraph& chosen, QVulkanInstance& vulkan) {
    switch (chosen.api) {
    case SceneGraph::Software:
        if (chosen.chosenBy.empty()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return {};
    case SceneGraph::OpenGL:
        if (chosen.qt5Name) {
            // Qt 6 draws OpenGL through its RHI.
            QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        }
        return QOpenGLContext().create() ? std::string() : "OpenGL";
    case SceneGraph::Vulkan:
        // A Qt Quick window draws with Vulkan only through an instance its program gives it.
        return vulkan.create() ? std::string() : "Vulkan";
    default:
        return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) self = argv[0];
    std::ostream &out = std::cout, &err = std::cerr;

    // sorvanel's options, under this program's own usage line and with its own default screenshot.
    std::string usage = app::Usage;
    if (const auto at = usage.find("sorvanel.png"); at != std::string::npos) usage.replace(at, 8, "sorvanel-quick");
    const std::string help = "usage: sorvanel-quick [options]\n"
                             "Shows the screen-cleaning panel as the QML type CleaningPanel; hold footer key 11 for three\n"
                             "seconds to leave it.\n" +
                             usage.substr(usage.find('\n', usage.find('\n') + 1) + 1);
    app::CommandLine c;
    std::unique_ptr<app::ProgramServices> host;
    if (const std::optional<int> ended =
            app::setUp(std::vector<std::string>(argv + 1, argv + argc), self, "sorvanel-quick", help, out, err, c, host))
        return *ended;

    const SceneGraph drawing = sceneGraph();
    app::QtStart qt(c.offscreen, "sorvanel-quick", err, drawing.api != SceneGraph::Software);
    // Frames come from the panel's timers, ten a second: Qt's wait of up to 5 ms for further
    // update requests before it draws one only wakes the program a second time per frame.
    if (!app::given("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int qtArgc = 1;
    std::string name = self.filename().string();
    char* qtArgv[] = {name.data(), nullptr};
    // The screen fit measures a window's frame with a widget.
    QApplication application(qtArgc, qtArgv);
    // What Qt says while it looks for the graphics API is held until the start is done, and is
    // no part of a refusal.
    QVulkanInstance vulkan;
    if (const std::string missing = setUpSceneGraph(drawing, vulkan); !missing.empty()) {
        err << "sorvanel-quick: " << drawing.chosenBy << " asks for " << missing << ", which Qt cannot give on its "
            << QGuiApplication::platformName().toStdString() << " platform here; without it the panel draws in software"
            << std::endl;
        return 2;
    }
    qt.started();
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));

    quick::QuickRunWindow window(
        *host, c.seed,
        [&]([[maybe_unused]] QQuickWindow& made) {
#if QT_CONFIG(vulkan)
            if (vulkan.isValid()) made.setVulkanInstance(&vulkan);
#endif
        },
        err);
    return app::runSession(window, *host, c, out, err, started);
}
