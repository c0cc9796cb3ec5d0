#include "quick/footer_input.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QTouchEvent>

namespace sorvanel::quick {

FooterInput::FooterInput(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void FooterInput::setKeyVisible(const QVariantList& visible) {
    if (visible == keyVisible_) return;
    keyVisible_ = visible;
    emit keyVisibleChanged();
}

QVariantList FooterInput::heldKeys() const {
    QVariantList keys;
    for (int k = 0; k <= KeyCount; ++k) keys << held(k);
    return keys;
}

QRectF FooterInput::keyRect(int key, qreal width, qreal height) {
    // The same integer places as the widget bar's keys.
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int x0 = (key - 1) * w / KeyCount, x1 = key * w / KeyCount;
    const int gap = std::max(2, h / 16);
    return QRectF(x0 + gap, gap, x1 - x0 - 2 * gap, h - 2 * gap);
}

int FooterInput::keyAt(QPointF position) const {
    for (int k = 1; k <= KeyCount; ++k) {
        if (k >= keyVisible_.size() || !keyVisible_[k].toBool()) continue;
        const QRectF r = keyRect(k, width(), height());
        const QPoint p(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
        if (r.toRect().contains(p)) return k;
    }
    return 0;
}

void FooterInput::hold(int key) {
    if (holders_[static_cast<std::size_t>(key)]++ > 0) return;
    emit heldKeysChanged();
    emit keyDown(key);
}

void FooterInput::letGo(int key, bool wasTapped) {
    int& holders = holders_[static_cast<std::size_t>(key)];
    if (holders == 0 || --holders > 0) return;
    emit heldKeysChanged();
    emit keyUp(key);
    if (wasTapped) emit tapped(key);
}

void FooterInput::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A touch comes as a touch event; its mouse copy presses nothing.
    if (event->button() != Qt::LeftButton || event->source() == Qt::MouseEventSynthesizedBySystem || mouseKey_ != 0)
        return;
    if (int key = keyAt(event->position())) {
        mouseKey_ = key;
        hold(key);
    }
}

void FooterInput::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || mouseKey_ == 0) return;
    const int key = std::exchange(mouseKey_, 0);
    letGo(key, keyAt(event->position()) == key);
}

void FooterInput::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void FooterInput::mouseUngrabEvent() {
    if (mouseKey_ != 0) letGo(std::exchange(mouseKey_, 0), false);
}

void FooterInput::touchEvent(QTouchEvent* event) {
    event->accept();
    if (event->type() == QEvent::TouchCancel) {
        // Only a cancel lets go of every finger: an ungrab comes for one point at a time, unnamed.
        auto heldByFingers = std::exchange(touchKeys_, {});
        for (const auto& [id, key] : heldByFingers) letGo(key, false);
        return;
    }
    for (const QEventPoint& point : event->points()) {
        if (point.state() == QEventPoint::State::Pressed) {
            if (int key = keyAt(point.position())) {
                touchKeys_[point.id()] = key;
                hold(key);
            }
        } else if (point.state() == QEventPoint::State::Released) {
            auto it = touchKeys_.find(point.id());
            if (it == touchKeys_.end()) continue;
            const int key = it->second;
            touchKeys_.erase(it);
            letGo(key, keyAt(point.position()) == key);
        }
    }
}

}  // namespace sorvanel::quick
