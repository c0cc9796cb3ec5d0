#include "app/sorvanel/program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>

#include "app/sorvanel/json_parameters.h"
#include "app/sorvanel/screen_fit.h"
#include "app/version.h"
#include "hosts/language_table.h"
#include "qt/elements/footer_bar.h"
#include "qt/qt_platform.h"

#ifndef SORVANEL_INSTALLED_TREE
#define SORVANEL_INSTALLED_TREE "../share/sorvanel/tree"
#endif

namespace sorvanel::app {

namespace fs = std::filesystem;

fs::path defaultTree(const fs::path& programFile) {
    std::error_code ec;
    const fs::path installed = programFile.parent_path() / SORVANEL_INSTALLED_TREE;
    if (fs::is_directory(installed, ec)) return installed.lexically_normal();
#ifdef SORVANEL_SOURCE_TREE
    return SORVANEL_SOURCE_TREE;
#else
    return installed.lexically_normal();
#endif
}

std::unique_ptr<ProgramServices> makeHost(const CommandLine& c, const fs::path& programFile, std::ostream& out,
                                      std::ostream& err, const std::string& program) {
    std::map<std::string, Variant> fromFile;
    if (c.params) {
        try {
            fromFile = readParametersFile(*c.params);
        } catch (const ParametersError& e) {
            std::ostringstream where;
            where << *c.params;
            if (e.line > 0) where << ":" << e.line << ":" << e.column;
            throw SetupError("parameters file " + where.str() + ": " + e.what());
        }
    }
    const fs::path treeFolder = c.tree ? fs::path(*c.tree) : defaultTree(programFile);
    std::error_code ec;
    if (!fs::is_directory(treeFolder, ec))
        throw SetupError("the tree folder " + treeFolder.string() +
                         (fs::exists(treeFolder, ec) ? " is not a folder" : " does not exist"));
    std::string language = hostLanguage(c.language, c.arabic);
    try {
        return std::make_unique<ProgramServices>(hostParameters(c, std::move(fromFile)), FileTree(treeFolder),
                                             std::move(language), out, err, program);
    } catch (const std::runtime_error& e) {
        throw SetupError(e.what());
    }
}

PanelWindow::PanelWindow(Module& module, ProgramServices& host, qt::PanelOptions options) {
    setWindowTitle(QStringLiteral("Sorvanel"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    panel_ = new qt::PanelWidget(module, host, this, options);
    resize(panel_->size());
}

void PanelWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (moved) moved();
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    // On a screen larger than the host's resolution the panel stands in the middle.
    QRect place(QPoint(), panel_->size());
    place.moveCenter(QRect(QPoint(), event->size()).center());
    panel_->move(place.topLeft().x() < 0 ? 0 : place.topLeft().x(), place.topLeft().y() < 0 ? 0 : place.topLeft().y());
}

namespace {

// What Qt says on its own: its noise is dropped, and a display it cannot open
// becomes one line and exit status 2 instead of an abort.
struct QtMessages {
    QtMessageHandler next = nullptr;
    std::ostream* err = nullptr;
    std::string program = "sorvanel";
    std::mutex lock;
    bool starting = false;     // QApplication is being made
    QStringList held;          // Qt's complaints while it looks for a platform
    QStringList loadFailed;    // platforms it found but could not start
    QStringList notFound;      // platforms it does not have
} qtMessages;

bool isNoise(QtMsgType type, const QString& message) {
    // libpng tells of every picture it cannot write or read, which the program and the control report themselves.
    if (message.startsWith(QLatin1String("libpng error: ")) || message.startsWith(QLatin1String("libpng warning: ")))
        return true;
    return type == QtWarningMsg &&
           ((message.startsWith(QLatin1String("QStandardPaths: ")) &&
             (message.contains(QLatin1String("XDG_RUNTIME_DIR")) || message.contains(QLatin1String("runtime directory")))) ||
            message.startsWith(QLatin1String("This plugin does not support")));
}

std::string displayOf(const QString& platform) {
    const auto named = [](const char* variable, const char* otherwise) {
        const char* v = std::getenv(variable);
        return std::string(v && *v ? v : otherwise);
    };
    if (platform == QLatin1String("xcb")) {
        const std::string display = named("DISPLAY", "");
        return display.empty() ? "(xcb, DISPLAY is not set)" : "\"" + display + "\" (xcb)";
    }
    if (platform.startsWith(QLatin1String("wayland")))
        return "\"" + named("WAYLAND_DISPLAY", "wayland-0") + "\" (" + platform.toStdString() + ")";
    return "(" + platform.toStdString() + ")";
}

[[noreturn]] void cannotStart() {
    std::string line;
    if (!qtMessages.loadFailed.isEmpty()) {
        line = "cannot open the display ";
        for (qsizetype i = 0; i < qtMessages.loadFailed.size(); ++i)
            line += (i ? " or " : "") + displayOf(qtMessages.loadFailed[i]);
        line += "; --offscreen runs without one";
    } else {
        line = "Qt has no platform \"" + qtMessages.notFound.join(QLatin1String("\", \"")).toStdString() +
               "\" (QT_QPA_PLATFORM); --offscreen runs without a display";
    }
    *qtMessages.err << qtMessages.program << ": " << line << std::endl;
    std::_Exit(2);
}

void filterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isNoise(type, message)) return;
    {
        std::lock_guard<std::mutex> guard(qtMessages.lock);
        if (qtMessages.starting) {
            static const QRegularExpression plugin(QStringLiteral("^Could not (load|find) the Qt platform plugin \"([^\"]*)\""));
            if (const QRegularExpressionMatch m = plugin.match(message); m.hasMatch()) {
                (m.captured(1) == QLatin1String("load") ? qtMessages.loadFailed : qtMessages.notFound) << m.captured(2);
                qtMessages.held << qFormatLogMessage(type, context, message);
                return;
            }
            if (type == QtFatalMsg && !(qtMessages.loadFailed.isEmpty() && qtMessages.notFound.isEmpty()))
                cannotStart();
            if (type == QtWarningMsg || type == QtCriticalMsg) {
                // What the platform said before it gave up, such as "could not connect to display".
                qtMessages.held << qFormatLogMessage(type, context, message);
                return;
            }
        }
    }
    if (qtMessages.next) qtMessages.next(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Qt's offscreen platform with one screen of 1280 × 1024 at 96 dpi and no window
// frames: a run that nobody sees has no screen to cut a panel, so every one fits.
QByteArray offscreenPlatform(QTemporaryFile& config) {
    if (!config.open()) return "offscreen";
    config.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}], "windowFrameMargins": false})");
    config.flush();
    return "offscreen:configfile=" + QFile::encodeName(config.fileName());
}

}  // namespace

QtStart::QtStart(bool offscreen, std::string program, std::ostream& err, bool openGL)
    : config_(std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("sorvanel-screen-XXXXXX.json")))) {
    offscreen_ = offscreen || (!given("DISPLAY") && !given("WAYLAND_DISPLAY") && !given("QT_QPA_PLATFORM"));
    if (offscreen_) qputenv("QT_QPA_PLATFORM", offscreenPlatform(*config_));
    else if (!given("DISPLAY") && !given("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "wayland");
    // The panel paints with the raster engine into shared memory: without Qt's EGL buffer
    // integration on Wayland, which Qt cannot load by a name it does not know, the program
    // does not map Mesa and LLVM (about 60 MB resident) for nothing.
    if (!openGL && !given("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) {
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
        // Qt decorates a window only through an integration, and looks for one to decide that:
        // told not to decorate, it does not warn of the integration it cannot load.
        if (!given("QT_WAYLAND_DISABLE_WINDOWDECORATION")) qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    }
    qtMessages.err = &err;
    qtMessages.program = std::move(program);
    qtMessages.next = qInstallMessageHandler(filterQtMessages);
    qtMessages.starting = true;
}

void QtStart::started() {
    std::lock_guard<std::mutex> guard(qtMessages.lock);
    // Qt fell back to another platform: what it said about the first one still holds.
    for (const QString& line : std::exchange(qtMessages.held, {})) std::fprintf(stderr, "%s\n", qPrintable(line));
    qtMessages.starting = false;
}

QtStart::~QtStart() { qInstallMessageHandler(qtMessages.next); }

std::optional<int> setUp(const std::vector<std::string>& arguments, const fs::path& programFile, const std::string& program,
                         const std::string& help, std::ostream& out, std::ostream& err, CommandLine& c,
                         std::unique_ptr<ProgramServices>& host) {
#ifdef SIGXFSZ
    // A write past the file size limit fails and is told, the frame skipped, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        c = parseCommandLine(arguments);
        if (c.help) {
            out << help;
            return 0;
        }
        if (c.version) {
            out << versionText(program);
            return 0;
        }
        host = makeHost(c, programFile, out, err, program);
        if (c.frames) {
            std::error_code ec;
            fs::create_directories(*c.frames, ec);
            if (!fs::is_directory(*c.frames, ec)) throw SetupError("cannot make the frames folder " + *c.frames);
        }
    } catch (const UsageError& e) {
        err << program << ": " << e.what() << "\n(" << program << " --help lists the options)" << std::endl;
        return 2;
    } catch (const SetupError& e) {
        err << program << ": " << e.what() << std::endl;
        return 2;
    }
    return std::nullopt;
}

bool given(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

int runProgram(const fs::path& programFile, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    CommandLine c;
    std::unique_ptr<ProgramServices> host;
    if (const std::optional<int> ended = setUp(arguments, programFile, "sorvanel", Usage, out, err, c, host)) return *ended;

    QtStart qt(c.offscreen, "sorvanel", err);
    int argc = 1;
    std::string name = programFile.filename().string();
    char* argv[] = {name.data(), nullptr};
    QApplication application(argc, argv);
    qt.started();
    QApplication::setApplicationName(QStringLiteral("Sorvanel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sorvanel"));

    return showPanel(*host, c, out, err, {}, {}, started);
}

namespace {

// Tells when the panel's first frame is out: the repaint that paints it flushes it to the
// screen before the next event.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(const std::function<void()>& out) : out_(out) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] {
                if (out_) out_();
            });
        }
        return false;
    }

private:
    const std::function<void()>& out_;
    bool painted_ = false;
};

// The widget program's window for a run: a PanelWindow on the Qt platform and a module of its own.
class WidgetRunWindow final : public RunWindow {
public:
    WidgetRunWindow(ProgramServices& host, std::optional<std::uint32_t> seed, qt::PanelOptions options)
        : host_(host), options_(options), platform_(host, "Sorvanel", seed), module_(platform_) {}
    PanelWindow& window() { return *window_; }

    bool start() override {
        window_.emplace(module_, host_, options_);
        if (hooks.firstFrame) {
            firstFrame_.emplace(hooks.firstFrame);
            window_->panel().installEventFilter(&*firstFrame_);
        }
        if (hooks.ticked) window_->panel().afterTick = hooks.ticked;
        window_->moved = [this] {
            if (hooks.moved) hooks.moved();
        };
        return true;
    }
    QRect exitKeyRect() override {
        qt::PanelWidget& panel = window_->panel();
        return panel.footer().keyRect(11).translated(panel.footer().pos() + panel.pos());
    }
    QPoint framePosition() override { return window_->pos(); }
    void moveFrame(QPoint topLeft) override { window_->move(topLeft); }
    QPoint toScreen(QPoint inWindow) override { return window_->mapToGlobal(inWindow); }
    void showFullScreen() override {
        // Also where no window manager makes a window full screen.
        if (QScreen* screen = window_->screen()) window_->setGeometry(screen->geometry());
        window_->showFullScreen();
    }
    void fixSize() override { window_->setFixedSize(window_->panel().size()); }
    void show() override { window_->show(); }
    QImage grabPanel() override { return window_->panel().grab().toImage(); }
    void closeModalBoxes() override {
        for (QWidget *box = QApplication::activeModalWidget(), *last = nullptr; box && box != last;
             last = box, box = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
            else box->close();
        }
    }

private:
    ProgramServices& host_;
    qt::PanelOptions options_;
    qt::QtPlatform platform_;
    Module module_;
    std::optional<PanelWindow> window_;
    std::optional<FirstFrame> firstFrame_;
};

}  // namespace

int showPanel(ProgramServices& host, const CommandLine& c, std::ostream& out, std::ostream& err, qt::PanelOptions options,
              const std::function<void(PanelWindow&)>& started, std::chrono::steady_clock::time_point since) {
    WidgetRunWindow window(host, c.seed, options);
    return runSession(window, host, c, out, err, since, [&] {
        if (started) started(window.window());
    });
}

}  // namespace sorvanel::app
