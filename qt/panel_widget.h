#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "module.h"
#include "panel/sorvanel.h"
#include "platform/element_model.h"
#include "platform/element_set.h"
#include "platform/surface_model.h"
#include "qt/host.h"
#include "qt/panel_timers.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt {

class ArtworkCache;
class FooterBar;
class HeaderBar;
class LanguageLabel;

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
class PanelWidget : public QWidget, private ElementObserver, private SurfaceObserver {
public:
    PanelWidget(Module& module, QtHost& host, QWidget* parent = nullptr, PanelOptions options = {});
    ~PanelWidget() override;

    Sorvanel& panel() { return *panel_; }

    // One tick of timer TimerLappen or Timer: runs its tick procedure if the timer is enabled.
    bool tick(ElementName timer);
    // Called after each tick procedure, once its effects are on the screen.
    std::function<void(ElementName)> afterTick;

    // What the panel is given as its container, and the elements in it.
    Container& container() { return elements_; }
    ElementModel& model(ElementId id) { return elements_.model(id); }
    const SurfaceModel& surfaceModel() const { return elements_.surfaceModel(); }
    HeaderBar& header() { return *header_; }
    LanguageLabel& heading() { return *heading_; }
    FooterBar& footer() { return *footer_; }

    // The pixels the element covers on the panel, as drawn.
    QRect elementRect(ElementId id) const;
    bool elementShown(ElementId id) const;
    // What the panel asked to repaint for the last event it handled.
    const QRegion& lastRepaint() const { return lastRepaint_; }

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
    struct View {
        ElementModel* model = nullptr;
        QWidget* widget = nullptr;  // the outside controls; the others are drawn on the panel
        QRect shown;                // where it is drawn now
        bool shownVisible = false;
        bool dirty = true;
    };
    // ElementObserver
    void afterPut(ElementModel& element, Member member, int index, const Variant& value) override;

    // SurfaceObserver
    void afterSize(SurfaceModel& surface, SurfaceOp dimension) override;
    void afterPicture(SurfaceModel& surface) override;
    void afterStroke(SurfaceModel& surface, const Stroke& stroke) override;

    // Runs an event procedure of the panel and brings the screen up to date.
    template <class F> void run(F&& procedure) {
        lastRepaint_ = QRegion();
        const PanelBackground::Of background(qtPlatform_ ? &qtPlatform_->background() : nullptr, elements_.surfaceModel());
        procedure();
        refresh();
    }
    void refresh();
    void scheduleRefresh();
    void invalidate(const QRect& rect);
    View& viewOf(const ElementModel& element);
    const View* findView(ElementId id) const;
    QSize modelPixels() const;
    void rebuildBackground();
    void drawStroke(QPainter& painter, const Stroke& stroke) const;
    void paintLabel(QPainter& painter, const View& view) const;

    Module& module_;
    QtHost& host_;
    QtPlatform* qtPlatform_;  // the module's platform, where it is Qt's
    PanelOptions options_;
    float twipsPerPixelX_, twipsPerPixelY_;
    ElementSet elements_;
    std::array<View, ElementSet::Size> views_;  // by the element's slot
    std::unique_ptr<ArtworkCache> artwork_;
    std::unique_ptr<HeaderBar> header_;
    std::unique_ptr<LanguageLabel> heading_;
    std::unique_ptr<FooterBar> footer_;
    PanelTimers timers_;
    std::unique_ptr<Sorvanel> panel_;
    QImage background_;              // back colour, picture and the persistent strokes
    std::vector<Stroke> transient_;  // drawn once over what is there, gone at the next repaint
    QRegion lastRepaint_;
    bool refreshScheduled_ = false;
    bool resizing_ = false;
};

}  // namespace sorvanel::qt
