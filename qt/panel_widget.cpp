#include "qt/panel_widget.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

#include "automation/failure.h"
#include "qt/artwork.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/header_bar.h"
#include "qt/elements/language_label.h"
#include "qt/elements/pixels.h"
#include "qt/elements/touch.h"
#include "qt/image_file.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt {
namespace {

// Drawn on the panel from the bottom up: the cloth wipes over the bubbles and
// the countdown stands above both.
constexpr ElementId DrawingOrder[] = {
    {ElementName::SauberBlasen, 0}, {ElementName::SauberBlasen, 1}, {ElementName::SauberBlasen, 2},
    {ElementName::SauberBlasen, 3}, {ElementName::SauberBlasen, 4}, {ElementName::SauberBlasen, 5},
    {ElementName::Lappen},          {ElementName::Countdown},
};

bool isGeometryOrLook(Member m) { return m <= Member::IndexString; }

}  // namespace

PanelWidget::PanelWidget(Module& module, QtHost& host, QWidget* parent, PanelOptions options)
    : QWidget(parent), module_(module), host_(host), qtPlatform_(dynamic_cast<QtPlatform*>(&module.platform)),
      options_(options), twipsPerPixelX_(TwipsPerPixel),
      twipsPerPixelY_(TwipsPerPixel), elements_(this, this), artwork_(std::make_unique<ArtworkCache>()),
      timers_(elements_, [this](ElementName timer) { tick(timer); }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    for (std::size_t slot = 0; slot < ElementSet::Size; ++slot) views_[slot].model = &elements_.atSlot(slot);
    header_ = std::make_unique<HeaderBar>(this);
    heading_ = std::make_unique<LanguageLabel>(model({ElementName::Überschrift}), host_, this);
    footer_ = std::make_unique<FooterBar>(model({ElementName::Fußzeile}), host_, this);
    viewOf(model({ElementName::Header})).widget = header_.get();
    viewOf(model({ElementName::Überschrift})).widget = heading_.get();
    viewOf(model({ElementName::Fußzeile})).widget = footer_.get();
    footer_->keyDown = [this](std::int16_t key) { run([&] { panel_->Fußzeile_TasteMouseDown(key); }); };
    footer_->keyUp = [this](std::int16_t key) { run([&] { panel_->Fußzeile_TasteMouseUP(key); }); };

    resize(modelPixels());
    rebuildBackground();
    panel_ = std::make_unique<Sorvanel>(module_, elements_);
    run([&] { panel_->UserControl_Initialize(); });
    // The timers run from here on: a message box of the start-up must not see a tick. A panel
    // let go during its start-up goes without them.
    if (!keeper_.leaving()) timers_.run(options_.realTimers);
}

PanelWidget::~PanelWidget() {
    panel_->UserControl_Terminate();
    timers_.stop();
    // The outside controls go before the elements they show.
    footer_.reset();
    heading_.reset();
    header_.reset();
}

PanelWidget::View& PanelWidget::viewOf(const ElementModel& element) { return views_[*ElementSet::slot(element.id())]; }

const PanelWidget::View* PanelWidget::findView(ElementId id) const {
    const auto slot = ElementSet::slot(id);
    return slot ? &views_[*slot] : nullptr;
}

QRect PanelWidget::elementRect(ElementId id) const {
    const View* v = findView(id);
    if (!v) return {};
    return v->widget ? v->widget->geometry() : v->shown;
}

bool PanelWidget::elementShown(ElementId id) const {
    const View* v = findView(id);
    if (!v) return false;
    return v->widget ? !v->widget->isHidden() : v->shownVisible;
}

QSize PanelWidget::modelPixels() const {
    const SurfaceModel& surface = elements_.surfaceModel();
    return QSize(std::max(0, pixelEdge(surface.currentWidth(), twipsPerPixelX_)),
                 std::max(0, pixelEdge(surface.currentHeight(), twipsPerPixelY_)));
}

QSize PanelWidget::sizeHint() const { return modelPixels(); }

// --- Timers ---

bool PanelWidget::tick(ElementName timer) {
    if (!model({timer}).enabled()) return false;
    run([&] {
        if (timer == ElementName::TimerLappen) panel_->TimerLappen_Timer();
        else panel_->Timer_Timer();
    });
    if (afterTick) afterTick(timer);
    return true;
}

// --- Elements ---

void PanelWidget::afterPut(ElementModel& element, Member member, int index, const Variant&) {
    switch (element.kind()) {
    case ElementKind::Timer:
        timers_.follow(element.id().name);
        return;
    case ElementKind::FooterBar:
        if (index >= 0) {
            footer_->keyChanged(index);
            return;
        }
        break;
    case ElementKind::LanguageLabel:
        heading_->refresh();
        break;
    default:
        break;
    }
    if (isGeometryOrLook(member)) {
        viewOf(element).dirty = true;
        scheduleRefresh();
    }
}

void PanelWidget::scheduleRefresh() {
    // Changes made outside an event procedure (a host calling the panel's
    // methods itself) reach the screen when control returns to the event loop.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void PanelWidget::invalidate(const QRect& rect) {
    if (rect.isEmpty()) return;
    lastRepaint_ += rect;
    update(rect);
}

void PanelWidget::refresh() {
    refreshScheduled_ = false;
    for (View& v : views_) {
        if (!v.dirty) continue;
        v.dirty = false;
        const ElementModel& m = *v.model;
        const QRect now = toQRect(pixelRect(m.left(), m.top(), m.width(), m.height(), twipsPerPixelX_, twipsPerPixelY_));
        if (v.widget) {
            v.widget->setGeometry(now);
            v.widget->setVisible(m.visible());
        } else {
            // Only where it was and where it is now: a tick repaints the cloth's
            // two places and the one bubble that changed.
            if (v.shownVisible) invalidate(v.shown);
            if (m.visible()) invalidate(now);
        }
        v.shown = now;
        v.shownVisible = m.visible();
    }
}

// --- Surface ---

void PanelWidget::afterSize(SurfaceModel&, SurfaceOp) {
    const QSize wanted = modelPixels();
    if (size() == wanted) return;
    resizing_ = true;
    // A window manager keeps to a fixed size; a parent widget is told on every try.
    if (isWindow()) setFixedSize(wanted);
    else resize(wanted);
    resizing_ = false;
    // A hidden widget hears of its new size only when shown; the background follows at once.
    if (background_.size() != size()) rebuildBackground();
}

void PanelWidget::resizeEvent(QResizeEvent* event) {
    if (event->size() != background_.size()) rebuildBackground();
    if (resizing_ || event->size() == modelPixels()) return;
    // The container gave the panel another size: it takes that size and
    // answers with its own.
    elements_.surfaceModel().resizeTo(static_cast<float>(event->size().width()) * twipsPerPixelX_,
                      static_cast<float>(event->size().height()) * twipsPerPixelY_);
    run([&] { panel_->UserControl_Resize(); });
}

void PanelWidget::afterPicture(SurfaceModel&) {
    rebuildBackground();
    invalidate(rect());
}

void PanelWidget::rebuildBackground() {
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const SurfaceModel& surface = elements_.surfaceModel();
    image.fill(toQColor(surface.backColor()));
    QPainter painter(&image);
    if (auto* picture = dynamic_cast<const QtPicture*>(surface.picture().get()))
        painter.drawImage(QPoint(0, 0), picture->image());
    for (const Stroke& s : surface.persistentStrokes()) drawStroke(painter, s);
    painter.end();
    background_ = std::move(image);
}

void PanelWidget::drawStroke(QPainter& painter, const Stroke& s) const {
    const QPoint from(pixelEdge(s.x1, twipsPerPixelX_), pixelEdge(s.y1, twipsPerPixelY_));
    const QPoint to(pixelEdge(s.x2, twipsPerPixelX_), pixelEdge(s.y2, twipsPerPixelY_));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(s.color), 1));
    painter.setBrush(Qt::NoBrush);
    if (s.kind == Stroke::Kind::Line) {
        painter.drawLine(from, to);
    } else {
        // A box's outline runs through both corners' pixels.
        const QRect corners = QRect(from, to).normalized();
        painter.drawRect(QRect(corners.topLeft(), QSize(corners.width() - 1, corners.height() - 1)));
    }
}

void PanelWidget::afterStroke(SurfaceModel&, const Stroke& s) {
    if (s.persistent) {
        QPainter painter(&background_);
        drawStroke(painter, s);
    } else {
        transient_.push_back(s);
    }
    const QPoint from(pixelEdge(s.x1, twipsPerPixelX_), pixelEdge(s.y1, twipsPerPixelY_));
    const QPoint to(pixelEdge(s.x2, twipsPerPixelX_), pixelEdge(s.y2, twipsPerPixelY_));
    invalidate(QRect(from, to).normalized().adjusted(-1, -1, 1, 1));
}

// --- Painting ---

void PanelWidget::paintLabel(QPainter& painter, const View& v) const {
    const ElementModel& m = *v.model;
    const ElementSettings& s = m.settings();
    if (!s.transparent) painter.fillRect(v.shown, toQColor(s.backColor));
    painter.setFont(fontOf(m.fontName(), m.fontSize(), m.fontBold()));
    painter.setPen(toQColor(s.foreColor));
    int alignment = Qt::AlignTop;
    switch (m.alignment()) {
    case 1: alignment |= Qt::AlignRight; break;
    case 2: alignment |= Qt::AlignHCenter; break;
    default: alignment |= Qt::AlignLeft; break;
    }
    painter.save();
    painter.setClipRect(v.shown, Qt::IntersectClip);
    painter.drawText(v.shown, alignment, QString::fromStdString(m.caption()));
    painter.restore();
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // One rectangle at a time: under a clip of one rectangle the raster engine copies
    // on this thread, where a clip of several hands its fills to Qt's thread pool.
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        painter.drawImage(area.topLeft(), background_, area);
        for (ElementId id : DrawingOrder) {
            const View* v = findView(id);
            if (!v || !v->shownVisible || v->shown.isEmpty() || !area.intersects(v->shown)) continue;
            if (v->model->kind() == ElementKind::Label) {
                paintLabel(painter, *v);
            } else {
                painter.drawPixmap(v->shown.topLeft(),
                                   artwork_->rendered(v->model->settings().picture, v->shown.size(), ratio));
            }
        }
        // Drawing made while persistent drawing was off lies over what is there
        // until that place is repainted.
        for (const Stroke& s : transient_) drawStroke(painter, s);
    }
    transient_.clear();
}

void PanelWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window that comes back from the task bar is no show of the panel.
    if (!event->spontaneous()) run([&] { panel_->UserControl_Show(); });
}

// --- Input: the panel takes every touch and click and does nothing with it ---

void PanelWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void PanelWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void PanelWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void PanelWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void PanelWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

bool PanelWidget::event(QEvent* event) {
    return keeper_.deferDelete(event) || swallowTouch(event) || QWidget::event(event);
}

}  // namespace sorvanel::qt
