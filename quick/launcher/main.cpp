// sorvanel-quick: the panel as the QML type CleaningPanel, full screen or in a
// window, with the options of sorvanel.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVulkanInstance>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/program.h"
#include "app/sorvanel/screen_fit.h"
#include "automation/conversions.h"
#include "hosts/error_messenger.h"
#include "qt/qt_platform.h"
#include "quick/footer_input.h"
#include "quick/panel_item.h"

namespace fs = std::filesystem;
using namespace sorvanel;

namespace {

QVariant qmlValue(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Null: return QVariant::fromValue(nullptr);
    case Variant::Type::Boolean: return v.as<Boolean>().value;
    case Variant::Type::Text: return QString::fromStdString(v.as<std::string>());
    case Variant::Type::Empty:
    case Variant::Type::Reference: return {};
    default: return toDouble(v);
    }
}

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

std::string apiName(QSGRendererInterface::GraphicsApi api) {
    switch (api) {
    case QSGRendererInterface::Software: return "software";
    case QSGRendererInterface::OpenVG: return "openvg";
    case QSGRendererInterface::OpenGL: return "opengl";
    case QSGRendererInterface::Direct3D11: return "direct3d11";
    case QSGRendererInterface::Vulkan: return "vulkan";
    case QSGRendererInterface::Metal: return "metal";
    case QSGRendererInterface::Null: return "null";
    default: return "unknown";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) self = argv[0];
    std::ostream &out = std::cout, &err = std::cerr;

    // sorvanel's options, under this program's own usage line.
    const std::string usage = app::Usage;
    const std::string help = "usage: sorvanel-quick [options]\n"
                             "Shows the screen-cleaning panel as the QML type CleaningPanel; hold footer key 11 for three\n"
                             "seconds to leave it.\n" +
                             usage.substr(usage.find('\n', usage.find('\n') + 1) + 1);
    app::CommandLine c;
    std::unique_ptr<app::DefaultHost> host;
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
    const app::Tell tell = app::verboseTell(c, "sorvanel-quick", err);
    if (tell) tell("Qt platform " + QGuiApplication::platformName().toStdString());
    std::optional<app::RunPictures> pictures;
    try {
        pictures.emplace(c, "sorvanel-quick", out, err);
    } catch (const app::SetupError& e) {
        err << "sorvanel-quick: " << e.what() << std::endl;
        return 2;
    }

    // The panel must fit where it is shown, or key 11 could lie off the screen.
    app::ScreenRoom room = app::ScreenRoom::primary(c.fullscreen, tell);
    const std::optional<app::ScreenFit> checked = app::fitHostPanel(host->parameters, room, c.fullscreen, out);
    const bool tooLarge = checked && !checked->fits;
    if (tooLarge) {
        if (c.fullscreen) {
            err << "sorvanel-quick: " << app::notFittingText(*checked, room, true) << std::endl;
            return 2;
        }
        err << "sorvanel-quick: warning: " << app::notFittingText(*checked, room, false) << std::endl;
    }

    QQmlEngine engine;
    QQuickWindow window;
    window.setTitle(QStringLiteral("Sorvanel"));
    window.setColor(Qt::black);
#if QT_CONFIG(vulkan)
    if (vulkan.isValid()) window.setVulkanInstance(&vulkan);
#endif
    // A scene graph that cannot start is one line and exit status 2 instead of an abort.
    bool failed = false;
    QObject::connect(
        &window, &QQuickWindow::sceneGraphError, &window,
        [&](QQuickWindow::SceneGraphError, const QString& message) {
            if (std::exchange(failed, true)) return;
            err << "sorvanel-quick: the scene graph cannot start: " << message.simplified().toStdString() << std::endl;
            QCoreApplication::exit(2);
        },
        Qt::QueuedConnection);
    if (tell)
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&, told = false]() mutable {
                if (std::exchange(told, true)) return;
                app::tellFirstFrame(tell, started);
                if (QSGRendererInterface* renderer = window.rendererInterface())
                    tell("scene graph " + apiName(renderer->graphicsApi()));
            },
            Qt::QueuedConnection);
    QTimer timeUp;
    timeUp.setSingleShot(true);
    bool ranOut = false;
    QObject::connect(&timeUp, &QTimer::timeout, [&] {
        ranOut = true;
        // A message box still open is closed with the run.
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w != &window && w->modality() != Qt::NonModal) w->close();
        QCoreApplication::quit();
    });
    if (c.seconds) {
        const auto left = std::chrono::milliseconds(std::lround(std::min(*c.seconds, app::MaxSeconds) * 1000)) -
                          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        timeUp.start(std::max(left, std::chrono::milliseconds(0)));
    }

    QVariantMap parameters;
    for (const auto& [key, value] : host->parameters) parameters.insert(QString::fromStdString(key), qmlValue(value));
    QVariantMap properties{{"parameters", parameters},
                           {"language", QString::fromStdString(host->language())},
                           {"tree", QString::fromStdString(host->tree->root().string())}};
    if (c.seed) properties.insert("seed", qlonglong{*c.seed});
    QQmlComponent component(&engine);
    component.setData("import Sorvanel\nCleaningPanel {}", QUrl());
    QObject* object = component.beginCreate(engine.rootContext());
    auto* panel = qobject_cast<quick::PanelItem*>(object);
    if (!panel) {
        err << "sorvanel-quick: " << component.errorString().toStdString() << std::endl;
        return 1;
    }
    component.setInitialProperties(panel, properties);
    panel->setParentItem(window.contentItem());
    panel->setParent(&window);
    host->onExit = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
    QObject::connect(panel, &quick::PanelItem::executeFunction, [&](int function) { host->execute(function); });
    QObject::connect(panel, &quick::PanelItem::errorReported,
                     [&](int number, const QString& description, const QString& source, const QString& procedure, bool first) {
                         Report r{double(number), std::to_string(number), description.toStdString(), source.toStdString(),
                                  procedure.toStdString(), first};
                         err << reportLine(r) << std::endl;
                     });
    const auto grab = [&] { return window.grabWindow().copy(QRectF(panel->position(), panel->size()).toRect()); };
    if (pictures->wantsFrames())
        panel->afterTick = [&](ElementName timer) {
            if (timer == ElementName::TimerLappen) pictures->frame(grab());
        };
    component.completeCreate();
    const QSize size = panel->size().toSize();
    int corrections = 0;
    if (c.fullscreen) {
        if (QScreen* screen = window.screen()) window.setGeometry(screen->geometry());
        // On a screen larger than the panel it stands in the middle, on black.
        panel->setPosition(QPointF((window.width() - size.width()) / 2, (window.height() - size.height()) / 2));
        window.showFullScreen();
    } else {
        window.setMinimumSize(size);
        window.setMaximumSize(size);
        window.resize(size);
        if (tooLarge && app::placesWindows()) {
            QQuickItem* footer = panel->footerItem();
            const QRect key = footer ? quick::FooterInput::keyRect(11, footer->width(), footer->height())
                                           .translated(footer->position() + panel->position())
                                           .toAlignedRect()
                                     : QRect();
            const app::KeptWindow kept{key, [&window] { return window.framePosition(); },
                                       [&window](QPoint p) { window.setFramePosition(p); },
                                       [&window](QPoint p) { return window.mapToGlobal(p); }};
            app::keepExitKeyOnScreen(kept, room, false);
            // The platform or a window manager may place it otherwise; a few corrections, no fight.
            const auto correct = [kept, &room, &corrections] {
                if (corrections < 3 && app::keepExitKeyOnScreen(kept, room, true)) ++corrections;
            };
            QObject::connect(&window, &QWindow::xChanged, correct);
            QObject::connect(&window, &QWindow::yChanged, correct);
        }
        window.show();
    }
    if (!ranOut) QApplication::exec();
    if (failed) return 2;
    host->onExit = nullptr;
    if (ranOut) out << "ran for " << *c.seconds << " seconds" << std::endl;
    return pictures->finish(c.screenshot ? grab() : QImage());
}
