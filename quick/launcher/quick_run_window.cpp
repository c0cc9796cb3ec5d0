/*
 * Builds the window for a run and the QML panel inside it, and gives the session its geometry,
 * pictures and failure state. start() must succeed before the other methods are used, since they
 * work on the window and panel it makes. The hooks are tied in during start(): firstFrame and
 * ticked have to be set by then, while moved is looked up at each move.
 */
#include "quick/launcher/quick_run_window.h"

#include <string>
#include <utility>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QScreen>

#include "quick/footer_input.h"
#include "quick/panel_item.h"

namespace sorvanel::quick {
namespace {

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

QuickRunWindow::QuickRunWindow(app::ProgramServices& host, std::optional<std::uint32_t> seed,
                               std::function<void(QQuickWindow&)> made, std::ostream& err)
    : host_(host), seed_(seed), made_(std::move(made)), err_(err) {}

bool QuickRunWindow::start() {
    engine_ = std::make_unique<QQmlEngine>();
    window_ = std::make_unique<QQuickWindow>();
    QQuickWindow& window = *window_;
    window.setTitle(QStringLiteral("Sorvanel"));
    window.setColor(Qt::black);
    if (made_) made_(window);
    // A scene graph that cannot start is one line and exit status 2 instead of an abort.
    QObject::connect(
        &window, &QQuickWindow::sceneGraphError, &window,
        [this](QQuickWindow::SceneGraphError, const QString& message) {
            // The queued connection brings this to the window's thread, even if the error arose on
            // a render thread. Only the first error is printed.
            if (std::exchange(failed_, true)) return;
            err_ << host_.program << ": the scene graph cannot start: " << message.simplified().toStdString() << std::endl;
            QCoreApplication::exit(2);
        },
        Qt::QueuedConnection);
    if (hooks.firstFrame)
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this, told = false]() mutable {
                // frameSwapped comes with each frame; told lets only the first through.
                if (std::exchange(told, true) || !hooks.firstFrame) return;
                hooks.firstFrame();
                if (QSGRendererInterface* renderer = window_->rendererInterface(); renderer && hooks.tell)
                    hooks.tell("scene graph " + apiName(renderer->graphicsApi()));
            },
            Qt::QueuedConnection);

    QQmlComponent component(engine_.get());
    component.setData("import Sorvanel\nCleaningPanel {}", QUrl());
    // The panel starts in componentComplete(), which completeCreate() triggers. Splitting the
    // creation lets the seed, host, parent and tick hook be in place by then; a host set later
    // would be refused with a warning.
    QObject* object = component.beginCreate(engine_->rootContext());
    panel_ = qobject_cast<PanelItem*>(object);
    if (!panel_) {
        err_ << host_.program << ": " << component.errorString().toStdString() << std::endl;
        delete object;
        return false;
    }
    // A 32-bit unsigned seed can exceed the range of int, so it travels as a qlonglong.
    if (seed_) component.setInitialProperties(panel_, {{QStringLiteral("seed"), qlonglong{*seed_}}});
    panel_->setHost(host_);
    panel_->setParentItem(window.contentItem());
    // The parent item only places the panel in the scene; this parent makes the window its owner,
    // so it is deleted with the window.
    panel_->setParent(&window);
    if (hooks.ticked) panel_->afterTick = hooks.ticked;
    component.completeCreate();
    const auto moved = [this] {
        if (hooks.moved) hooks.moved();
    };
    QObject::connect(&window, &QWindow::xChanged, moved);
    QObject::connect(&window, &QWindow::yChanged, moved);
    return true;
}

QRect QuickRunWindow::exitKeyRect() {
    QQuickItem* footer = panel_->footerItem();
    if (!footer) return {};
    // The result is in window coordinates: a key at (900, 4) in a footer at (0, 700) of a panel at
    // (128, 32) lands at (1028, 736).
    return FooterInput::keyRect(11, footer->width(), footer->height())
        .translated(footer->position() + panel_->position())
        .toAlignedRect();
}

void QuickRunWindow::showFullScreen() {
    QQuickWindow& window = *window_;
    const QSize size = panel_->size().toSize();
    // Comes before the centring, which reads the window's size: a 1024 pixel wide panel on a 1920
    // pixel wide screen goes to x = 448.
    if (QScreen* screen = window.screen()) window.setGeometry(screen->geometry());
    // On a screen larger than the panel it stands in the middle, on black.
    panel_->setPosition(QPointF((window.width() - size.width()) / 2, (window.height() - size.height()) / 2));
    window.showFullScreen();
}

void QuickRunWindow::fixSize() {
    const QSize size = panel_->size().toSize();
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->resize(size);
}

QImage QuickRunWindow::grabPanel() {
    // After showFullScreen() the panel may stand away from the window's corner, so the cut starts
    // at its position.
    return window_->grabWindow().copy(QRectF(panel_->position(), panel_->size()).toRect());
}

void QuickRunWindow::closeModalBoxes() {
    // The panel's own message box is an application-modal window, so it is among those closed
    // here.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w != window_.get() && w->modality() != Qt::NonModal) w->close();
}

}  // namespace sorvanel::quick
