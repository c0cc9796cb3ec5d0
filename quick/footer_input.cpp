/*
 * Turns mouse and touch events on the item into key signals. The event handlers accept each event
 * and pass it to presses_, which finds the key under a point through keyAt() and calls back down
 * or up, where the signals are emitted. keyAt() reads the visibility list and the item's size
 * afresh each time.
 */
#include "quick/footer_input.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QTouchEvent>

#include "hosts/footer_keys.h"
#include "qt/elements/pixels.h"

namespace sorvanel::quick {

FooterInput::FooterInput(QQuickItem* parent)
    : QQuickItem(parent), presses_([this](QPointF at) { return keyAt(at); }) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    presses_.down = [this](int key) {
        // Sent first, so that bindings on heldKeys are read again before keyDown is handled.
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
    // Starts at 0 so that the list index equals the key number, which makes 12 entries for 11
    // keys.
    for (int k = 0; k <= KeyCount; ++k) keys << held(k);
    return keys;
}

QRectF FooterInput::keyRect(int key, qreal width, qreal height) {
    // The same integer places as the widget bar's keys.
    return QRectF(qt::toQRect(footerKeyRect(static_cast<int>(width), static_cast<int>(height), key)));
}

QRectF FooterInput::keyInside(int key, qreal width, qreal height) {
    const PixelRect face = footerKeyRect(static_cast<int>(width), static_cast<int>(height), key);
    return QRectF(qt::toQRect(footerKeyInside(face)));
}

int FooterInput::keyAt(QPointF position) const {
    // A key beyond the end of the list counts as hidden, so an empty list leaves no key to press.
    const auto visible = [this](int key) { return key < keyVisible_.size() && keyVisible_[key].toBool(); };
    // floor() keeps a point just outside the item outside: -0.5 becomes -1, where a plain cast
    // would give 0.
    return footerKeyAt(visible, static_cast<int>(width()), static_cast<int>(height()),
                       static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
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

// With the grab gone the release may go elsewhere, so the press has to end here.
void FooterInput::mouseUngrabEvent() { presses_.mouseLost(); }

void FooterInput::touchEvent(QTouchEvent* event) {
    event->accept();
    if (event->type() == QEvent::TouchCancel) presses_.touchCancel();
    else presses_.touch(*event);
}

}  // namespace sorvanel::quick
