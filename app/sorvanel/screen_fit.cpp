/*
 * Checks a panel's size against the screen, picks a resolution where none is asked for, and moves
 * a window that is too large so that its exit key can be reached. fitHostPanel puts each candidate
 * size to ScreenRoom::fits, which calls for the window's frame only in a near fit. ScreenRoom
 * keeps the measured frame, so keepExitKeyOnScreen reuses it rather than showing a second probe
 * window. Measuring needs a running QApplication, since the probe is a widget.
 */
#include "app/sorvanel/screen_fit.h"

#include <sstream>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#if defined(SORVANEL_XCB) && QT_CONFIG(xcb)
// Both the build's own switch and Qt's xcb feature are needed. Without either, windowManagerRuns
// has no answer and the frame is measured.
#define SORVANEL_ASKS_X 1
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>
#endif

#include "automation/conversions.h"
#include "automation/failure.h"
#include "geometry/mglobal.h"
#include "host/services.h"
#include "qt/qt_platform.h"

namespace sorvanel::app {

QSize panelSize(std::int32_t resolution) {
    const PixelSize pixels = panelExtent(resolution).pixels(qt::TwipsPerPixel, qt::TwipsPerPixel);
    return QSize(pixels.width, pixels.height);
}

std::optional<ScreenFit> fitHostPanel(std::map<std::string, Variant>& parameters, ScreenRoom& room, bool fullscreen,
                                      std::ostream& out) {
    const auto it = parameters.find(param::Resolution);
    std::optional<std::int32_t> asked;
    if (it != parameters.end()) {
        try {
            // A parameter that is present but has no whole-number reading ends the check here,
            // with nothing written or printed.
            asked = toLong(it->second);
        } catch (const Failure&) {
            return std::nullopt;
        }
    }
    const ScreenFit fit = fitPanel(asked, qt::TwipsPerPixel, qt::TwipsPerPixel,
                                   [&](PixelSize panel) { return room.fits(QSize(panel.width, panel.height)); });
    // A resolution that was asked for stays as it is, even if it does not fit. The caller learns
    // of that from fit.fits.
    if (!asked) {
        parameters[param::Resolution] = fit.resolution;
        out << "resolution " << fit.resolution
            << (fit.fits ? ": the largest panel that fits the screen" : ": no panel fits the screen") << " ("
            << sizeText(room.area()) << (fullscreen ? "" : " available") << ")" << std::endl;
    }
    return fit;
}

ScreenRoom::ScreenRoom(QRect whole, QRect available, bool fullscreen, std::function<QMargins()> measureFrame)
    : whole_(whole), available_(available), fullscreen_(fullscreen), measureFrame_(std::move(measureFrame)) {}

ScreenRoom ScreenRoom::primary(bool fullscreen, const Tell& tell) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // With no screen both rectangles are empty, so no panel fits. An empty available area alone
    // falls back to the whole screen. The lambda holds its own copy of tell, because the measuring
    // may happen long after this call.
    return ScreenRoom(whole, available.isEmpty() ? whole : available, fullscreen, [tell] { return measureWindowFrame(tell); });
}

QMargins ScreenRoom::frame() {
    // Measured at most once for each room. Without a measuring function the frame counts as zero
    // on all sides.
    if (!frame_) frame_ = measureFrame_ ? measureFrame_() : QMargins();
    return *frame_;
}

// The tests run from cheap to costly. For a 1280 × 1024 panel on an available 1920 × 1080, the
// bare size fits, but 1024 + 128 + 64 = 1216 exceeds 1080, so the real frame decides: with 31
// pixels of title bar and border, 1055 fits.
bool ScreenRoom::fits(QSize panel) {
    const auto within = [&](QMargins m) {
        return panel.width() + m.left() + m.right() <= area().width() &&
               panel.height() + m.top() + m.bottom() <= area().height();
    };
    if (!within(QMargins())) return false;
    if (fullscreen_) return true;
    // No title bar and border come to more than this: only a near fit needs the real frame.
    if (within(QMargins(64, 128, 64, 64))) return true;
    return within(frame());
}

std::optional<bool> windowManagerRuns() {
#ifdef SORVANEL_ASKS_X
    // The interface is null when Qt runs on another platform than xcb, and the answer is then
    // empty rather than false.
    const auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x ? x->connection() : nullptr;
    if (!connection) return std::nullopt;
    // X lets one client at a time redirect a root window's substructure, and a window manager
    // must, to frame and place windows. A manager without EWMH (twm) sets no
    // _NET_SUPPORTING_WM_CHECK, yet it frames every window all the same.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    // All requests go out before the first reply is read, so several X screens cost about one
    // round trip instead of one each.
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen))
        asked.push_back(xcb_get_window_attributes(connection, screen.data->root));
    bool runs = false;
    // No early exit once a manager is found: each request's reply still has to be collected and
    // released.
    for (const xcb_get_window_attributes_cookie_t& cookie : asked) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* root = xcb_get_window_attributes_reply(connection, cookie, &error);
        // A root the server does not describe counts as managed: the frame is then measured.
        runs = runs || !root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        std::free(root);
        std::free(error);
    }
    return runs;
#else
    return std::nullopt;
#endif
}

QMargins measureWindowFrame(const Tell& tell) {
    QElapsedTimer waited;
    waited.start();
    const bool x = QGuiApplication::platformName() == QLatin1String("xcb");
    // An unknown answer counts as a running manager, so that a frame is never left out on a guess.
    if (x && !windowManagerRuns().value_or(true)) {
        if (tell) tell("window frame: none, no window manager runs");
        return {};
    }
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("Sorvanel: measuring the window frame"));
    probe.resize(64, 64);
    probe.show();
    // An X window manager frames a new window within a few of its round trips; elsewhere the
    // platform frames it as it is shown. The timer wakes the wait so that none is spent spinning.
    QTimer wake;
    wake.start(20);
    // On X, equal outer and inner rectangles mean that no frame has arrived yet. A manager that
    // adds none therefore costs the full 300 ms, and the result is zero margins.
    while (x && probe.frameGeometry() == probe.geometry() && waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QRect outer = probe.frameGeometry(), inner = probe.geometry();
    probe.hide();
    // QRect's right and bottom are inclusive, but that cancels out in a difference. An outer 66 ×
    // 95 at (0, 0) around an inner 64 × 64 at (1, 30) gives 1, 30, 1, 1.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (tell) {
        std::ostringstream said;
        said << "window frame: " << frame.left() << ", " << frame.top() << ", " << frame.right() << ", "
             << frame.bottom() << " (left, top, right, bottom), measured in " << waited.elapsed() << " ms";
        tell(said.str());
    }
    return frame;
}

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + " \u00d7 " + std::to_string(size.height());
}

// The prefix also covers platform names such as wayland-egl.
bool placesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

std::string notFittingText(const ScreenFit& fit, ScreenRoom& room, bool fullscreen) {
    std::ostringstream why;
    why << "the " << fit.resolution << " panel (" << sizeText(panelSize(fit.resolution)) << ") does not fit the screen ("
        << sizeText(room.area()) << (fullscreen ? "" : " available, less the window's frame") << "); ";
    if (fit.largestFitting) why << "--resolution " << *fit.largestFitting << " is the largest that fits";
    else why << "not even the 800 panel fits";
    if (!fullscreen)
        why << (placesWindows() ? "; the window is placed so that key 11 is on the screen"
                                : "; the compositor places the window, and key 11 may be out of reach");
    return why.str();
}

bool keepExitKeyOnScreen(const KeptWindow& window, ScreenRoom& room, bool shown) {
    // A pixel to spare for the rounding of a scaled screen.
    const QRect available = room.available().adjusted(1, 1, -1, -1);
    QRect key;
    if (shown) {
        key = QRect(window.toScreen(window.keyInWindow.topLeft()), window.keyInWindow.size());
    } else {
        const QMargins frame = room.frame();
        key = window.keyInWindow.translated(available.topLeft() + QPoint(frame.left(), frame.top()));
        window.move(available.topLeft());
    }
    QPoint shift;
    // Shifts only go left or up. With an available area of 1024 × 768 at the origin, the trimmed
    // right edge is 1022; a key whose right edge is at 1260 gives a shift of -238.
    if (key.right() > available.right()) shift.rx() = available.right() - key.right();
    if (key.bottom() > available.bottom()) shift.ry() = available.bottom() - key.bottom();
    // A move made from the window's moved hook can bring this function back, and a key already in
    // place ends that chain.
    if (shift.isNull()) return false;
    window.move(window.position() + shift);
    return true;
}

}  // namespace sorvanel::app
