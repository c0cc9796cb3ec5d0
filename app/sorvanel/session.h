#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QImage>
#include <QPoint>
#include <QRect>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/program_services.h"
#include "app/sorvanel/screen_fit.h"
#include "panel/element_table.h"

namespace sorvanel::app {

// What --verbose says on standard error, each line after "PROGRAM: "; empty without it.
Tell verboseTell(const CommandLine& commandLine, const std::string& program, std::ostream& err);
// "first frame 72 ms after the start", counted from since.
void tellFirstFrame(const Tell& tell, std::chrono::steady_clock::time_point since);

// The pictures a run leaves, each written whole or not at all: a PNG after every tick of the
// cloth (--frames) and the screenshot at the end, said on out and err as the programs say them.
class RunPictures {
public:
    // Offscreen, a run ends after 2 s and leaves PROGRAM.png unless told otherwise. The
    // screenshot's format and place are checked here, before the run (SetupError).
    RunPictures(CommandLine& commandLine, std::string program, std::ostream& out, std::ostream& err);
    bool wantsFrames() const { return frames_.has_value(); }
    // The next frame; only the first that cannot be written is told.
    void frame(const QImage& picture);
    // The screenshot and what the frames came to. Returns 1 where a picture could not be written, else 0.
    int finish(const QImage& screenshot);

private:
    bool write(const QImage& picture, const std::string& fileName, const char* format, bool tell);

    std::string program_;
    std::ostream &out_, &err_;
    std::optional<std::string> frames_, screenshot_;
    std::string format_;
    int frame_ = 0, framesWritten_ = 0;
};

// The window a program shows its panel in (widgets, or a Qt Quick window holding a
// CleaningPanel): what a run needs of it, and nothing of how it draws.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // What the run is told of. The window calls each one that is set when it happens; the run
    // sets them before start, moved later, and takes them all away when it ends.
    struct Hooks {
        std::function<void(ElementName)> ticked;  // after each tick procedure of the panel
        std::function<void()> firstFrame;         // once, when the panel's first frame is on the screen
        std::function<void()> moved;              // the window has moved on the screen
        Tell tell;                                // what --verbose says; empty without it
    } hooks;

    // Makes the window and its panel, whose start-up may show a message box. False where the
    // window cannot be made, which it has said: the run then ends with exit status 1.
    virtual bool start() = 0;
    // Key 11, in the window's own coordinates.
    virtual QRect exitKeyRect() = 0;
    // The top left of the window's frame on the screen, and a point of the window on the screen.
    virtual QPoint framePosition() = 0;
    virtual void moveFrame(QPoint topLeft) = 0;
    virtual QPoint toScreen(QPoint inWindow) = 0;
    // On the whole screen, the panel in its middle.
    virtual void showFullScreen() = 0;
    // In a window of the panel's size, which keeps it: first the size, then shown.
    virtual void fixSize() = 0;
    virtual void show() = 0;
    // The panel's pixels as they are shown.
    virtual QImage grabPanel() = 0;
    // Closes the message boxes open over the panel.
    virtual void closeModalBoxes() = 0;
    // Whether the window failed while it ran, which ends the run with exit status 2.
    virtual bool failed() const { return false; }
};

// One run of a program that shows the panel: the pictures it leaves (--frames, --screenshot),
// the screen fit (refused in full screen with exit status 2, a warning in a window), the time
// limit counted from since and started before the panel starts, so that a message box of the
// start-up cannot hold the run, the window's place (key 11 kept on the screen, corrected up to
// three times after the platform moves it), --verbose's first frame, and the lines the run
// ends with. Runs the event loop until the host executes the exit function, the time is up or
// the window closes; started is called once the window is shown. Returns the exit status: 0,
// 1 where a picture could not be written, 2 for bad input.
int runSession(RunWindow& window, ProgramServices& host, const CommandLine& commandLine, std::ostream& out,
               std::ostream& err, std::chrono::steady_clock::time_point since, const std::function<void()>& started = {});

}  // namespace sorvanel::app
