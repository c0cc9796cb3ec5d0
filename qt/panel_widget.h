#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "module.h"
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/panel_scene.h"
#include "platform/surface_model.h"
#include "qt/panel_services.h"
#include "qt/panel_keeper.h"
#include "qt/panel_timers.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt {

class ArtworkCache;
class FooterBar;
class HeaderBar;
class Heading;

struct PanelOptions {
    // Real timers tick by themselves; without them the timers tick only when
    // PanelWidget::tick is called, as a test that steps through time does.
    bool realTimers = true;
};

// The panel as a Qt widget, and its control container: the elements of the
// element table (the cloth, the bubbles and the countdown drawn on the panel,
// the header bar, the heading and the footer key bar as child widgets), the
// panel's surface with its persistent background, and two timers. Creating the
// widget runs the panel's start-up; showing it, its show event; destroying it,
// its teardown. A touch or click on the panel itself does nothing.
class PanelWidget : public QWidget, private SceneScreen {
public:
    PanelWidget(Module& module, PanelServices& host, QWidget* parent = nullptr, PanelOptions options = {});
    ~PanelWidget() override;

    Sorvanel& panel() { return *panel_; }

    // One tick of timer TimerLappen or Timer: runs its tick procedure if the timer is enabled.
    bool tick(ElementName timer);
    // Called after each tick procedure, once its effects are on the screen.
    std::function<void(ElementName)> afterTick;

    // What the panel is given as its container, and the elements in it.
    Container& container() { return scene_.elements(); }
    ElementModel& model(ElementId id) { return scene_.model(id); }
    const SurfaceModel& surfaceModel() const { return scene_.surface(); }
    const PanelScene& scene() const { return scene_; }
    PanelTimers& timers() { return timers_; }
    HeaderBar& header() { return *header_; }
    Heading& heading() { return *heading_; }
    FooterBar& footer() { return *footer_; }

    // The pixels the element covers on the panel, as drawn.
    QRect elementRect(ElementId id) const;
    bool elementShown(ElementId id) const;
    // What the panel asked to repaint for the last event it handled.
    QRegion lastRepaint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // SceneScreen
    void invalidate(const PixelRect& rect) override;
    void startTimer(ElementName timer, std::int32_t interval) override { timers_.start(timer, interval); }
    void stopTimer(ElementName timer) override { timers_.stop(timer); }
    void outsideChanged(const ElementModel& element, Member member, int index) override;
    void outsidePlaced(const ElementModel& element, const PixelRect& rect, bool visible) override;
    void resized(PixelSize size) override;
    void backgroundChanged() override { rebuildBackground(); }
    void stroked(const PixelStroke& stroke, bool persistent) override;
    void refreshWanted() override;

    // Runs an event procedure of the panel and brings the screen up to date.
    template <class F> void run(F&& procedure) {
        const QtPlatform::Running running(qtPlatform_, scene_.surface(), keeper_);
        scene_.run(procedure);
    }
    QWidget* outsideWidget(const ElementModel& element) const;
    QSize modelPixels() const;
    void rebuildBackground();
    static void paintLabel(QPainter& painter, const DrawnElement& label);
    bool paintOverBackColor(QPainter& painter, const QRect& area);

    PanelKeeper keeper_{*this};
    Module& module_;
    PanelServices& host_;
    QtPlatform* qtPlatform_;  // the module's platform, where it is Qt's
    PanelOptions options_;
    PanelScene scene_;
    std::unique_ptr<ArtworkCache> artwork_;
    std::unique_ptr<HeaderBar> header_;
    std::unique_ptr<Heading> heading_;
    std::unique_ptr<FooterBar> footer_;
    PanelTimers timers_;
    std::unique_ptr<Sorvanel> panel_;
    QImage background_;                   // back colour, picture and the persistent strokes
    QRegion backColorOnly_;               // where the background is its back colour and nothing else
    std::vector<PixelStroke> transient_;  // drawn once over what is there, gone at the next repaint
    bool ticking_ = false;
    const bool paintInTick_ = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QRegion ticked_;                      // what the tick running now damaged
    bool resizing_ = false;
};

}  // namespace sorvanel::qt
