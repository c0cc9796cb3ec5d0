#pragma once

#include <memory>
#include <string>

#include "hosts/key_holds.h"
#include "module.h"
#include "panel/sorvanel.h"
#include "platform/panel_scene.h"
#include "web/platform/web_platform.h"

namespace sorvanel::web {

// The panel in a page: its scene on the page's screen object, which draws what the scene
// decides on a canvas (the background, the bubbles, the cloth, the countdown) and the host's
// three controls beside it, runs the two timers as the scene starts and stops them, and hands
// the footer's pointers here. Every panel is a host process of its own: its own module, platform
// and services.
class WebPanel final : private SceneScreen {
public:
    WebPanel(int id, const PageSetup& setup);
    ~WebPanel() override;
    WebPanel(const WebPanel&) = delete;
    WebPanel& operator=(const WebPanel&) = delete;

    // The start-up, the heading and keys, the timers, the show.
    void start();
    // One tick of timer TimerLappen (0) or Timer (1), which runs only while the timer is enabled.
    void tick(int timer);
    void refresh() { scene_.refresh(); }
    // The page let the panel go during a call into it: that call does nothing more, unless the
    // page takes it back before the call returns (an element moved in the page).
    void letGo(bool gone) { letGo_ = gone; }

    // The footer's pointers, at a place in the bar's pixels: whether a press holds a key.
    bool pointerDown(int pointer, int x, int y);
    void pointerUp(int pointer, int x, int y);
    void pointerCancel(int pointer);

    const PanelScene& scene() const { return scene_; }
    // The background picture's file, or empty.
    std::string backgroundPicture() const;

private:
    // SceneScreen
    void invalidate(const PixelRect& rect) override;
    void startTimer(ElementName timer, std::int32_t interval) override;
    void stopTimer(ElementName timer) override;
    void outsideChanged(const ElementModel& element, Member member, int index) override;
    void outsidePlaced(const ElementModel& element, const PixelRect& rect, bool visible) override;
    void drawnChanged(const DrawnElement& element) override;
    void resized(PixelSize size) override;
    void backgroundChanged() override;
    void stroked(const PixelStroke& stroke, bool persistent) override;
    void refreshWanted() override;

    // Runs an event procedure of the panel, a call the page may let go of inside.
    template <class F> void run(F&& procedure);
    const ElementModel& footer() const { return scene_.model({ElementName::Fußzeile}); }
    PixelRect footerRect() const;
    int keyAt(int x, int y) const;
    void showKey(int key);
    void showHeading();
    // The file the key shows inside that rect, or empty for its number.
    std::string keyPictureOf(int key, const PixelRect& inside);

    int id_;
    WebPlatform platform_;
    Module module_;
    PanelScene scene_;
    std::unique_ptr<Sorvanel> panel_;
    KeyHolds holds_;
    std::string headingIndex_, headingText_;
    bool headingLooked_ = false;
    std::array<std::string, FooterKeyCount + 1> keyPictureNames_, keyPictures_;
    bool letGo_ = false;
};

}  // namespace sorvanel::web
