// sorvanel-quick: the panel as the QML type CleaningPanel, full screen or in a
// window, with the options of sorvanel.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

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

    app::QtStart qt(c.offscreen, "sorvanel-quick", err);
    // Nobody sees it offscreen: the software scene graph needs no graphics stack.
    if (qt.offscreen() && !app::given("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // Frames come from the panel's timers, ten a second: Qt's wait of up to 5 ms for further
    // update requests before it draws one only wakes the program a second time per frame.
    if (!app::given("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int qtArgc = 1;
    std::string name = self.filename().string();
    char* qtArgv[] = {name.data(), nullptr};
    // The screen fit measures a window's frame with a widget.
    QApplication application(qtArgc, qtArgv);
    qt.started();
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));
    std::optional<app::RunPictures> pictures;
    try {
        pictures.emplace(c, "sorvanel-quick", out, err);
    } catch (const app::SetupError& e) {
        err << "sorvanel-quick: " << e.what() << std::endl;
        return 2;
    }

    // The panel must fit where it is shown, or key 11 could lie off the screen.
    app::ScreenRoom room = app::ScreenRoom::primary(c.fullscreen);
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
    host->onExit = nullptr;
    if (ranOut) out << "ran for " << *c.seconds << " seconds" << std::endl;
    return pictures->finish(c.screenshot ? grab() : QImage());
}
