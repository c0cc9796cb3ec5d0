/*
 * Paints a vertical gradient closed by a one-pixel darker line at the bottom, and accepts mouse
 * and touch input so that it stops at the bar.
 */
#include "qt/elements/header_bar.h"

#include "qt/elements/touch.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace sorvanel::qt {

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle, so Qt need not clear it first; a pixel left unpainted
    // would keep stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0x2c, 0x47, 0x60));
    shade.setColorAt(1, QColor(0x3d, 0x5d, 0x78));
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(0x1e, 0x32, 0x46));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void HeaderBar::mousePressEvent(QMouseEvent* event) { event->accept(); }
void HeaderBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

bool HeaderBar::event(QEvent* event) { return swallowTouch(event) || QWidget::event(event); }

}  // namespace sorvanel::qt
