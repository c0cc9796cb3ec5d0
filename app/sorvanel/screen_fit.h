#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include <QMargins>
#include <QRect>
#include <QSize>

#include "automation/variant.h"
#include "hosts/panel_fit.h"

class QScreen;

namespace sorvanel::app {

// The panel's size in Qt's pixels at a host's resolution, as its start-up sizes it: 1280 × 1024,
// 1024 × 768, 800 × 600, and three quarters of the width between them.
QSize panelSize(std::int32_t resolution);

// A line of what --verbose says; empty where nothing is said.
using Tell = std::function<void(const std::string&)>;

// The room a panel has on a screen: the whole screen in full screen, else the
// available area less the window's frame, which is measured only where it matters.
class ScreenRoom {
public:
    ScreenRoom(QRect whole, QRect available, bool fullscreen, std::function<QMargins()> measureFrame);
    // On the primary screen; a window's frame is measured with a window of the platform's,
    // and what the measure found is told.
    static ScreenRoom primary(bool fullscreen, const Tell& tell = {});

    bool fits(QSize panel);
    QSize area() const { return fullscreen_ ? whole_.size() : available_.size(); }
    QRect available() const { return fullscreen_ ? whole_ : available_; }
    QMargins frame();

private:
    QRect whole_, available_;
    bool fullscreen_;
    std::function<QMargins()> measureFrame_;
    std::optional<QMargins> frame_;
};

// The host's resolution checked against the room it has: the one its parameters ask for,
// or, where they give none, the largest that fits (800 where none does), which is written
// into them and said on out. None where they give one the panel cannot read, which the
// panel reports itself.
std::optional<ScreenFit> fitHostPanel(std::map<std::string, Variant>& parameters, ScreenRoom& room, bool fullscreen,
                                      std::ostream& out);

// Whether a window manager runs on the display, where the platform can say: on X, whether a
// client redirects the root window's substructure, as only a window manager does; none elsewhere.
std::optional<bool> windowManagerRuns();

// The window frame the platform gives a top-level window, from one shown briefly. On X the frame
// comes from the window manager a few round trips later and is waited for, at most 300 ms; where
// none runs there is no frame and no window is shown. Elsewhere the platform frames a window as
// it is shown.
QMargins measureWindowFrame(const Tell& tell = {});

// "1280 × 1024"
std::string sizeText(QSize size);

// Whether a program places its own windows: a Wayland compositor places them itself.
bool placesWindows();

// What a program says of a panel that does not fit: the panel's size and the room's, which
// resolution is the largest that fits, and in a window where the window goes. It comes after
// "PROGRAM: " (full screen, which refuses the panel) or "PROGRAM: warning: " (a window).
std::string notFittingText(const ScreenFit& fit, ScreenRoom& room, bool fullscreen);

// A top-level window whose exit key is to stay within reach.
struct KeptWindow {
    QRect keyInWindow;                       // key 11, in the window's own coordinates
    std::function<QPoint()> position;        // the top left of the window's frame on the screen
    std::function<void(QPoint)> move;        // moves the top left of its frame there
    std::function<QPoint(QPoint)> toScreen;  // a point of the window, on the screen
};

// Moves a window too large for the screen so that key 11 lies on the available area: before the
// window is shown, by the frame the platform is expected to give it; once it is, by where the
// key really is. Returns whether the window was moved.
bool keepExitKeyOnScreen(const KeptWindow& window, ScreenRoom& room, bool shown);

}  // namespace sorvanel::app
