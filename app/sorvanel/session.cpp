#include "app/sorvanel/session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include <QApplication>
#include <QTimer>

#include "app/sorvanel/picture_file.h"
#include "qt/qt_platform.h"

namespace sorvanel::app {

namespace fs = std::filesystem;

namespace {

// The window as the screen fit keeps its exit key on the screen.
KeptWindow kept(RunWindow& window) {
    return {window.exitKeyRect(), [&window] { return window.framePosition(); },
            [&window](QPoint p) { window.moveFrame(p); }, [&window](QPoint p) { return window.toScreen(p); }};
}

// What the run gave the window and the host to call, taken away on every way out of it.
class Unhooked {
public:
    Unhooked(RunWindow& window, ProgramServices& host) : window_(window), host_(host) {}
    ~Unhooked() {
        window_.hooks = {};
        host_.onExit = nullptr;
    }
    Unhooked(const Unhooked&) = delete;
    Unhooked& operator=(const Unhooked&) = delete;

private:
    RunWindow& window_;
    ProgramServices& host_;
};

// The screenshot a run leaves offscreen without --screenshot: named after the program, in the
// folder SORVANEL_SCREENSHOT_DIR names (scripts/run keeps it out of the source tree) or else
// in the current one.
std::string defaultScreenshot(const std::string& program) {
    const std::string name = program + ".png";
    const char* folder = std::getenv("SORVANEL_SCREENSHOT_DIR");
    return folder && *folder ? (fs::path(folder) / name).string() : name;
}

}  // namespace

Tell verboseTell(const CommandLine& c, const std::string& program, std::ostream& err) {
    if (!c.verbose) return {};
    return [program, &err](const std::string& line) { err << program << ": " << line << std::endl; };
}

void tellFirstFrame(const Tell& tell, std::chrono::steady_clock::time_point since) {
    if (!tell) return;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
    tell("first frame " + std::to_string(took.count()) + " ms after the start");
}

RunPictures::RunPictures(CommandLine& c, std::string program, std::ostream& out, std::ostream& err)
    : program_(std::move(program)), out_(out), err_(err) {
    if (qt::unattended()) {
        if (!c.seconds) c.seconds = 2;
        if (!c.screenshot) c.screenshot = defaultScreenshot(program_);
    }
    frames_ = c.frames;
    screenshot_ = c.screenshot;
    if (!screenshot_) return;
    const auto format = pictureFormat(*screenshot_);
    if (!format) throw SetupError("--screenshot writes .png, .jpg, .jpeg or .bmp, not " + *screenshot_);
    format_ = *format;
    // Refused before the run rather than after it.
    if (const std::optional<std::string> why = pictureRefusal(*screenshot_))
        throw SetupError("cannot write the screenshot " + *screenshot_ + ": " + *why);
}

bool RunPictures::write(const QImage& picture, const std::string& fileName, const char* format, bool tell) {
    const std::optional<std::string> why = writePicture(picture, fileName, format);
    if (why && tell) err_ << program_ << ": cannot write the picture " << fileName << ": " << *why << std::endl;
    return !why;
}

void RunPictures::frame(const QImage& picture) {
    if (!frames_) return;
    std::ostringstream name;
    name << "frame-" << std::setw(4) << std::setfill('0') << ++frame_ << ".png";
    // Only the first failure is told; the count at the end says how many followed.
    const bool first = framesWritten_ == frame_ - 1;
    if (write(picture, (fs::path(*frames_) / name.str()).string(), "PNG", first)) ++framesWritten_;
}

int RunPictures::finish(const QImage& screenshot) {
    int status = framesWritten_ < frame_ ? 1 : 0;
    if (screenshot_) {
        if (write(screenshot, *screenshot_, format_.c_str(), true)) {
            std::error_code ec;
            const fs::path written = fs::absolute(*screenshot_, ec);
            out_ << "screenshot written to " << (ec ? fs::path(*screenshot_) : written).string() << std::endl;
        } else {
            status = 1;
        }
    }
    if (frames_ && frame_ == 0) {
        out_ << "no frame written to " << *frames_ << ": the run ended before the first tick" << std::endl;
    } else if (frame_ > 0) {
        out_ << framesWritten_ << (framesWritten_ == 1 ? " frame" : " frames") << " written to " << *frames_ << std::endl;
        if (framesWritten_ < frame_)
            err_ << program_ << ": " << frame_ - framesWritten_ << " of " << frame_ << " frames could not be written"
                 << std::endl;
    }
    return status;
}

int runSession(RunWindow& window, ProgramServices& host, const CommandLine& commandLine, std::ostream& out,
               std::ostream& err, std::chrono::steady_clock::time_point since, const std::function<void()>& started) {
    const std::string& program = host.program;
    CommandLine c = commandLine;
    std::optional<RunPictures> pictures;
    try {
        pictures.emplace(c, program, out, err);
    } catch (const SetupError& e) {
        err << program << ": " << e.what() << std::endl;
        return 2;
    }

    const Tell tell = verboseTell(c, program, err);
    if (tell) tell("Qt platform " + QGuiApplication::platformName().toStdString());
    // The panel must fit where it is shown, or key 11 could lie off the screen.
    ScreenRoom room = ScreenRoom::primary(c.fullscreen, tell);
    const std::optional<ScreenFit> checked = fitHostPanel(host.parameters, room, c.fullscreen, out);
    const bool tooLarge = checked && !checked->fits;
    if (tooLarge) {
        if (c.fullscreen) {
            err << program << ": " << notFittingText(*checked, room, true) << std::endl;
            return 2;
        }
        err << program << ": warning: " << notFittingText(*checked, room, false) << std::endl;
    }

    // The time counts from before the panel starts, so that a message box at its
    // start cannot hold the run: whatever modal box is open then is closed.
    QTimer timeUp;
    timeUp.setSingleShot(true);
    bool ranOut = false;
    QObject::connect(&timeUp, &QTimer::timeout, [&] {
        ranOut = true;
        window.closeModalBoxes();
        QCoreApplication::quit();
    });
    if (c.seconds) {
        const auto left = std::chrono::milliseconds(std::lround(std::min(*c.seconds, MaxSeconds) * 1000)) -
                          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
        timeUp.start(std::max(left, std::chrono::milliseconds(0)));
    }

    int corrections = 0;
    const Unhooked unhooked(window, host);
    window.hooks.tell = tell;
    if (tell) window.hooks.firstFrame = [&] { tellFirstFrame(tell, since); };
    if (pictures->wantsFrames())
        window.hooks.ticked = [&](ElementName timer) {
            if (timer == ElementName::TimerLappen) pictures->frame(window.grabPanel());
        };
    host.onExit = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
    if (!window.start()) return 1;

    if (c.fullscreen) {
        window.showFullScreen();
    } else {
        window.fixSize();
        if (tooLarge && placesWindows()) {
            keepExitKeyOnScreen(kept(window), room, false);
            // The platform or a window manager may place it otherwise; a few corrections, no fight.
            window.hooks.moved = [&] {
                if (corrections < 3 && keepExitKeyOnScreen(kept(window), room, true)) ++corrections;
            };
        }
        window.show();
    }
    if (started) started();
    // Time that ran out during start-up has already ended the run.
    if (!ranOut) QApplication::exec();
    if (window.failed()) return 2;
    if (ranOut) out << "ran for " << *c.seconds << " seconds" << std::endl;
    return pictures->finish(c.screenshot ? window.grabPanel() : QImage());
}

}  // namespace sorvanel::app
