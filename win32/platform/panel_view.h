#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/container.h"
#include "platform/panel_scene.h"
#include "win32/platform/footer_events.h"
#include "win32/platform/memory_canvas.h"
#include "win32/platform/outside_control.h"

namespace sorvanel::win32 {

// What the view tells the object that owns it: ticks, its own size, and the footer key
// bar's presses and releases.
class PanelEvents : public KeyEvents {
public:
    virtual void timerTick(ElementName timer) = 0;
    // The panel set its own size; the view has already followed.
    virtual void panelResized() = 0;
};

// The panel on Windows: its elements and surface, the memory bitmap that holds the
// persistent background and the one a paint puts its picture together in, the window the
// container shows, the timers on it, and the host's three controls as child windows of it.
// The window exists from the start, so that the outside controls do; until a container
// places it, it is parked in a hidden window of its own, and it goes back there when the
// container lets it go.
class PanelView : private SceneScreen, private OutsideElements {
public:
    explicit PanelView(PanelEvents& events);
    ~PanelView() override;
    PanelView(const PanelView&) = delete;
    PanelView& operator=(const PanelView&) = delete;

    // What the panel is given as its container.
    Container& container() { return scene_.elements(); }
    SurfaceModel& surfaceModel() { return scene_.elements().surfaceModel(); }
    const PanelScene& scene() const { return scene_; }

    // The size of the panel in pixels, and in HIMETRIC for OLE.
    SIZE pixelSize() const;
    SIZEL himetricSize() const;
    // Turns a container's size in HIMETRIC or pixels into twips.
    float twipsX(int pixels) const { return static_cast<float>(pixels) * twipsPerPixelX_; }
    float twipsY(int pixels) const { return static_cast<float>(pixels) * twipsPerPixelY_; }

    // Puts the window into parent with its top-left corner at origin, hidden until shown.
    HWND placeIn(HWND parent, POINT origin);
    // Hides the window and takes it back from the container.
    void park();
    bool placed() const { return placed_; }
    HWND window() const { return window_; }
    void moveTo(POINT origin);
    // The timers tick from here on; start-up runs without them.
    void startTimers();
    // The outside controls, the window and the timers go.
    void close();

    // Draws what the panel shows, scaled into bounds; the outside controls too when asked,
    // for a picture of the whole panel (on the screen their own windows show them).
    void render(HDC dc, const RECT& bounds, bool withOutsideControls = false);
    // Runs a call into the panel, then asks the window for one repaint of all the call changed.
    template <class F> void run(F&& call) {
        scene_.run(call);
        repaintChanged();
    }

    // Told of every start (with its interval) and stop (0) of a timer, for a test that follows
    // the timers in a time of its own.
    std::function<void(ElementName, std::int32_t interval)> told;

private:
    // SceneScreen
    void invalidate(const PixelRect& rect) override;
    void startTimer(ElementName timer, std::int32_t interval) override;
    void stopTimer(ElementName timer) override;
    void resized(PixelSize size) override;
    void backgroundChanged() override { repaintBackground(); }
    void stroked(const PixelStroke& stroke, bool persistent) override;
    void refreshWanted() override;
    // OutsideElements: the host's controls answer for their elements.
    Dispatch& element(ElementModel& model) override;

    const SurfaceModel& surface() const { return scene_.surface(); }
    void createWindow();
    void createOutsideControls();
    void growBitmaps(SIZE wanted);
    void repaintBackground();
    static void drawStroke(HDC dc, const PixelStroke& stroke);
    // The elements that reach into area, in their layers.
    void drawElements(HDC dc, const RECT& area) const;
    // Puts what the panel shows within area together in the frame: the background and the
    // elements over it, the outside controls too when asked.
    void compose(const RECT& area, bool withOutsideControls = false);
    // A paint of the window: only what is invalid is put together and copied.
    void paint(HDC dc, const RECT& invalid);
    void repaintChanged();

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);

    PanelEvents& events_;
    float twipsPerPixelX_;
    float twipsPerPixelY_;
    PanelScene scene_;
    std::vector<std::unique_ptr<OutsideControl>> outside_;
    com::Ref<FooterEvents> footerEvents_;
    HWND parking_ = nullptr;
    HWND window_ = nullptr;
    bool placed_ = false;
    MemoryCanvas background_;
    MemoryCanvas frame_;
    // Drawn once over what is shown by the next paint, gone where a later paint repaints.
    std::vector<PixelStroke> transient_;
    HRGN damage_ = CreateRectRgn(0, 0, 0, 0);  // what repaintChanged will ask for, when damaged_
    HRGN piece_ = CreateRectRgn(0, 0, 0, 0);
    bool damaged_ = false;
};

// Removes the panel's window class when the module is unloaded.
void unregisterWindowClass();

}  // namespace sorvanel::win32
