#include "qt/panel_widget.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QWindow>

#include "automation/failure.h"
#include "qt/artwork.h"
#include "qt/back_color.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/header_bar.h"
#include "qt/elements/heading.h"
#include "qt/elements/pixels.h"
#include "qt/elements/touch.h"
#include "qt/image_file.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt {

PanelWidget::PanelWidget(Module& module, PanelServices& host, QWidget* parent, PanelOptions options)
    : QWidget(parent), module_(module), host_(host), qtPlatform_(dynamic_cast<QtPlatform*>(&module.platform)),
      options_(options), scene_(*this, TwipsPerPixel, TwipsPerPixel), artwork_(std::make_unique<ArtworkCache>()),
      timers_([this](ElementName timer) { tick(timer); }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    header_ = std::make_unique<HeaderBar>(this);
    heading_ = std::make_unique<Heading>(model({ElementName::Überschrift}), host_, this);
    footer_ = std::make_unique<FooterBar>(model({ElementName::Fußzeile}), host_, this);
    footer_->keyDown = [this](std::int16_t key) { run([&] { panel_->Fußzeile_TasteMouseDown(key); }); };
    footer_->keyUp = [this](std::int16_t key) { run([&] { panel_->Fußzeile_TasteMouseUP(key); }); };

    resize(modelPixels());
    rebuildBackground();
    panel_ = std::make_unique<Sorvanel>(module_, scene_.elements());
    run([&] { panel_->UserControl_Initialize(); });
    // The timers run from here on: a message box of the start-up must not see a tick. A panel
    // let go during its start-up goes without them.
    if (options_.realTimers && !keeper_.leaving()) scene_.startTimers();
}

PanelWidget::~PanelWidget() {
    panel_->UserControl_Terminate();
    scene_.stopTimers();
    // The outside controls go before the elements they show.
    footer_.reset();
    heading_.reset();
    header_.reset();
}

QWidget* PanelWidget::outsideWidget(const ElementModel& element) const {
    switch (element.kind()) {
    case ElementKind::HeaderBar: return header_.get();
    case ElementKind::LanguageLabel: return heading_.get();
    case ElementKind::FooterBar: return footer_.get();
    default: return nullptr;
    }
}

QRect PanelWidget::elementRect(ElementId id) const {
    if (!ElementSet::slot(id)) return {};
    if (const QWidget* w = outsideWidget(scene_.model(id))) return w->geometry();
    return toQRect(scene_.rectOf(id));
}

bool PanelWidget::elementShown(ElementId id) const {
    if (!ElementSet::slot(id)) return false;
    if (const QWidget* w = outsideWidget(scene_.model(id))) return !w->isHidden();
    return scene_.shown(id);
}

QRegion PanelWidget::lastRepaint() const {
    QRegion region;
    for (const PixelRect& r : scene_.damage()) region += toQRect(r);
    return region;
}

QSize PanelWidget::modelPixels() const {
    const PixelSize size = scene_.size();
    return QSize(size.width, size.height);
}

QSize PanelWidget::sizeHint() const { return modelPixels(); }

// --- Timers ---

bool PanelWidget::tick(ElementName timer) {
    if (!scene_.ticks(timer)) return false;
    ticking_ = true;
    run([&] { PanelScene::tickProcedure(*panel_, timer); });
    ticking_ = false;
    // Painted in this turn of the event loop: a repaint asked for later would wake the loop
    // once more for every tick. Not on Wayland, where the compositor paces a window's frames
    // and a painting now would wait for its frame instead of the loop; nor before the window
    // is shown on its screen.
    if (!ticked_.isEmpty()) {
        const QWindow* shown = window()->windowHandle();
        if (paintInTick_ && shown && shown->isExposed()) repaint(std::exchange(ticked_, QRegion()));
        else update(std::exchange(ticked_, QRegion()));
    }
    if (afterTick) afterTick(timer);
    return true;
}

// --- What the scene asks of the screen ---

void PanelWidget::invalidate(const PixelRect& rect) {
    if (ticking_) ticked_ += toQRect(rect);
    else update(toQRect(rect));
}

void PanelWidget::outsideChanged(const ElementModel& element, Member, int index) {
    if (element.kind() == ElementKind::FooterBar && index >= 0) footer_->keyChanged(index);
    if (element.kind() == ElementKind::LanguageLabel) heading_->refresh();
}

void PanelWidget::outsidePlaced(const ElementModel& element, const PixelRect& rect, bool visible) {
    QWidget* w = outsideWidget(element);
    w->setGeometry(toQRect(rect));
    w->setVisible(visible);
}

void PanelWidget::refreshWanted() {
    // Changes made outside an event procedure (a host calling the panel's methods itself)
    // reach the screen when control returns to the event loop.
    QMetaObject::invokeMethod(this, [this] { scene_.refresh(); }, Qt::QueuedConnection);
}

void PanelWidget::resized(PixelSize) {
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
    scene_.containerResized(static_cast<float>(event->size().width()) * TwipsPerPixel,
                            static_cast<float>(event->size().height()) * TwipsPerPixel);
    run([&] { panel_->UserControl_Resize(); });
}

void PanelWidget::rebuildBackground() {
    Background b = composeBackground(size(), scene_);
    background_ = std::move(b.image);
    backColorOnly_ = std::move(b.backColorOnly);
}

void PanelWidget::stroked(const PixelStroke& s, bool persistent) {
    if (persistent) {
        QPainter painter(&background_);
        drawStroke(painter, s);
        backColorOnly_ -= strokeArea(s);
    } else {
        transient_.push_back(s);
    }
}

// --- Painting ---

void PanelWidget::paintLabel(QPainter& painter, const DrawnElement& label) {
    const QRect place = toQRect(label.rect());
    if (!label.transparent()) painter.fillRect(place, toQColor(label.backColor()));
    const FontChoice font = label.font();
    painter.setFont(fontOf(font));
    painter.setPen(toQColor(label.foreColor()));
    painter.save();
    painter.setClipRect(place, Qt::IntersectClip);
    painter.drawText(place, qtAlignment(label.align()), QString::fromStdString(label.text()));
    painter.restore();
}

// Where the background under the area is the back colour alone and at most one picture lies
// over it: the area is filled, and the picture copied as it was drawn once over that colour,
// the very pixels that copying the background and drawing the picture over it would give. A
// tick's repaint then reads no background and blends no pixel. Elsewhere it returns false.
bool PanelWidget::paintOverBackColor(QPainter& painter, const QRect& area) {
    if (devicePixelRatioF() != 1 || !transient_.empty() || !coversArea(backColorOnly_, area)) return false;
    const DrawnElement* over = nullptr;
    for (const DrawnElement& d : scene_.drawn()) {
        if (!d.shown() || !area.intersects(toQRect(d.rect()))) continue;
        if (over || d.isLabel()) return false;
        if (d.picture() != Artwork::None) over = &d;
    }
    const QColor back = toQColor(scene_.backColor());
    if (!over) {
        painter.fillRect(area, back);
        return true;
    }
    const QRect place = toQRect(over->rect());
    const QRect in = area & place;
    // Around the picture: the bands above and below it, and beside it.
    const QRect around[] = {{area.left(), area.top(), area.width(), in.top() - area.top()},
                            {area.left(), in.bottom() + 1, area.width(), area.bottom() - in.bottom()},
                            {area.left(), in.top(), in.left() - area.left(), in.height()},
                            {in.right() + 1, in.top(), area.right() - in.right(), in.height()}};
    for (const QRect& r : around)
        if (!r.isEmpty()) painter.fillRect(r, back);
    const QImage& composed = artwork_->composedOver(over->picture(), place.size(), 1, back.rgb());
    painter.drawImage(in.topLeft(), composed, in.translated(-place.topLeft()));
    return true;
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // One rectangle at a time: under a clip of one rectangle the raster engine copies
    // on this thread, where a clip of several hands its fills to Qt's thread pool.
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        if (paintOverBackColor(painter, area)) continue;
        painter.drawImage(area.topLeft(), background_, area);
        for (const DrawnElement& d : scene_.drawn()) {
            if (!d.shown()) continue;
            const QRect place = toQRect(d.rect());
            if (!area.intersects(place)) continue;
            if (d.isLabel()) paintLabel(painter, d);
            else painter.drawPixmap(place.topLeft(), artwork_->rendered(d.picture(), place.size(), ratio));
        }
        // Drawing made while persistent drawing was off lies over what is there
        // until that place is repainted.
        for (const PixelStroke& s : transient_) drawStroke(painter, s);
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
