#include "quick/footer_input.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QTouchEvent>

namespace sorvanel::quick {

FooterInput::FooterInput(QQuickItem* parent)
    : QQuickItem(parent), presses_([this](QPointF at) { return keyAt(at); }) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    presses_.down = [this](int key) {
        emit heldKeysChanged();
        emit keyDown(key);
    };
    presses_.up = [this](int key, bool wasTapped) {
        emit heldKeysChanged();
        emit keyUp(key);
        if (wasTapped) emit tapped(key);
    };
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
    return QRectF(qt::KeyPresses::keyRect(QSize(static_cast<int>(width), static_cast<int>(height)), key));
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

void FooterInput::mousePressEvent(QMouseEvent* event) {
    event->accept();
    presses_.mousePress(*event);
}

void FooterInput::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    presses_.mouseRelease(*event);
}

void FooterInput::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void FooterInput::mouseUngrabEvent() { presses_.mouseLost(); }

void FooterInput::touchEvent(QTouchEvent* event) {
    event->accept();
    if (event->type() == QEvent::TouchCancel) presses_.touchCancel();
    else presses_.touch(*event);
}

}  // namespace sorvanel::quick
