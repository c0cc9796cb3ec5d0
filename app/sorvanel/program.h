#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QWidget>

#include "app/sorvanel/command_line.h"
#include "app/sorvanel/default_host.h"
#include "module.h"
#include "qt/panel_widget.h"

namespace sorvanel::app {

// Input the program cannot start with: a parameters file or a tree folder.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sample tree installed with the program, or the one in the sources when
// the program runs from its build folder.
std::filesystem::path defaultTree(const std::filesystem::path& programFile);

// The host the command line describes; fails with a SetupError before any window opens.
std::unique_ptr<DefaultHost> makeHost(const CommandLine& commandLine, const std::filesystem::path& programFile,
                                      std::ostream& out, std::ostream& err);

// The host's screen: one panel, in a window of its size or on the whole screen.
class PanelWindow : public QWidget {
public:
    PanelWindow(Module& module, DefaultHost& host, qt::PanelOptions options = {});
    qt::PanelWidget& panel() { return *panel_; }
    // Called whenever the window has moved on the screen.
    std::function<void()> moved;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qt::PanelWidget* panel_;
};

// Shows the panel on the running QApplication and runs its event loop until the
// host executes the exit function, the seconds counted from since are over or
// the window closes; then writes the screenshot. started sees the window once it
// is shown. Returns 2 before anything runs when the screenshot cannot be written.
int showPanel(DefaultHost& host, const CommandLine& commandLine, std::ostream& out, std::ostream& err,
              qt::PanelOptions options = {}, const std::function<void(PanelWindow&)>& started = {},
              std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now());

// The whole program: reads the command line, shows the panel and runs until the
// host executes the exit function, the seconds are over or the window closes.
// Returns the exit status: 0, 1 when a picture could not be written, 2 for bad input
// or a display that cannot be opened.
int runProgram(const std::filesystem::path& programFile, const std::vector<std::string>& arguments,
               std::ostream& out, std::ostream& err);

}  // namespace sorvanel::app
