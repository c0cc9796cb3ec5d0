#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QTemporaryFile>
#include <QWidget>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/program_services.h"
#include "app/sorvanel/screen_fit.h"
#include "app/sorvanel/session.h"
#include "module.h"
#include "qt/panel_widget.h"

namespace sorvanel::app {

// The sample tree installed with the program, or the one in the sources when
// the program runs from its build folder.
std::filesystem::path defaultTree(const std::filesystem::path& programFile);

// The host the command line describes; fails with a SetupError before any window opens.
std::unique_ptr<ProgramServices> makeHost(const CommandLine& commandLine, const std::filesystem::path& programFile,
                                      std::ostream& out, std::ostream& err, const std::string& program = "sorvanel");

// Reads the command line of a program named program (so in its messages) and makes the host it
// describes and its frames folder. Returns the exit status where the run ends here: 0 after
// --help, which writes help, or --version, and 2 for bad input, said on err.
std::optional<int> setUp(const std::vector<std::string>& arguments, const std::filesystem::path& programFile,
                         const std::string& program, const std::string& help, std::ostream& out, std::ostream& err,
                         CommandLine& commandLine, std::unique_ptr<ProgramServices>& host);

// Whether an environment variable is set to something.
bool given(const char* variable);

// Qt's platform chosen as the program chooses it, before the application is made:
// offscreen where asked or where there is no display (with the program's own screen of
// 1280 × 1024), Wayland where only WAYLAND_DISPLAY is set. Qt's noise is kept off
// standard error, and a display Qt cannot open ends the program with one line and exit
// status 2. It lives as long as the application. A program that draws with OpenGL keeps
// Qt's EGL buffer integration on Wayland, which the others go without.
class QtStart {
public:
    QtStart(bool offscreen, std::string program, std::ostream& err, bool openGL = false);
    ~QtStart();
    QtStart(const QtStart&) = delete;
    QtStart& operator=(const QtStart&) = delete;
    bool offscreen() const { return offscreen_; }
    // Once the application is made.
    void started();

private:
    std::unique_ptr<QTemporaryFile> config_;  // the offscreen screen, read while the application is made
    bool offscreen_ = false;
};

// The host's screen: one panel, in a window of its size or on the whole screen.
class PanelWindow : public QWidget {
public:
    PanelWindow(Module& module, ProgramServices& host, qt::PanelOptions options = {});
    qt::PanelWidget& panel() { return *panel_; }
    // Called whenever the window has moved on the screen.
    std::function<void()> moved;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qt::PanelWidget* panel_;
};

// The widget program's run (runSession) on the running QApplication, in a PanelWindow on a
// Qt platform and a module of its own: until the host executes the exit function, the seconds
// counted from since are over or the window closes; then the screenshot. started sees the
// window once it is shown. Returns 2 before anything runs when the screenshot cannot be written.
int showPanel(ProgramServices& host, const CommandLine& commandLine, std::ostream& out, std::ostream& err,
              qt::PanelOptions options = {}, const std::function<void(PanelWindow&)>& started = {},
              std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now());

// The whole program: reads the command line, shows the panel and runs until the
// host executes the exit function, the seconds are over or the window closes.
// Returns the exit status: 0, 1 when a picture could not be written, 2 for bad input
// or a display that cannot be opened.
int runProgram(const std::filesystem::path& programFile, const std::vector<std::string>& arguments,
               std::ostream& out, std::ostream& err);

}  // namespace sorvanel::app
