/*
 * Turns mouse and touch events into key presses by counting the holders of each key. mousePress
 * and touch remember which key a button or finger went down on, so the release is charged to that
 * key wherever it happens. hold and letGo keep the counts and call down and up only when a count
 * leaves or reaches zero.
 */
#include "qt/elements/key_presses.h"

#include <algorithm>
#include <utility>

#include <QMouseEvent>
#include <QTouchEvent>

#include "hosts/footer_keys.h"
#include "qt/elements/pixels.h"

namespace sorvanel::qt {

QRect KeyPresses::keyRect(QSize bar, int key) { return toQRect(footerKeyRect(bar.width(), bar.height(), key)); }

void KeyPresses::hold(int key) {
    if (holders_[static_cast<std::size_t>(key)]++ > 0) return;
    if (down) down(key);
}

// With a finger and the mouse on one key, the first release takes the count from 2 to 1 and
// reports nothing; the second reports up with its own tapped.
void KeyPresses::letGo(int key, bool tapped) {
    int& holders = holders_[static_cast<std::size_t>(key)];
    if (holders == 0 || --holders > 0) return;
    if (up) up(key, tapped);
}

void KeyPresses::mousePress(const QMouseEvent& event) {
    // The system's mouse copy of a touch comes as a touch event as well.
    if (event.button() != Qt::LeftButton || event.source() == Qt::MouseEventSynthesizedBySystem || mouseKey_ != 0)
        return;
    if (int key = keyAt_(event.position())) {
        mouseKey_ = key;
        hold(key);
    }
}

void KeyPresses::mouseRelease(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || mouseKey_ == 0) return;
    // Cleared before letGo, so the up callback already finds the mouse free.
    const int key = std::exchange(mouseKey_, 0);
    letGo(key, keyAt_(event.position()) == key);
}

void KeyPresses::mouseLost() {
    if (mouseKey_ != 0) letGo(std::exchange(mouseKey_, 0), false);
}

void KeyPresses::touch(const QTouchEvent& event) {
    for (const QEventPoint& point : event.points()) {
        if (point.state() == QEventPoint::State::Pressed) {
            if (int key = keyAt_(point.position())) {
                touchKeys_[point.id()] = key;
                hold(key);
            }
        } else if (point.state() == QEventPoint::State::Released) {
            auto it = touchKeys_.find(point.id());
            // A finger that went down outside the keys was never recorded and releases nothing.
            if (it == touchKeys_.end()) continue;
            const int key = it->second;
            touchKeys_.erase(it);
            letGo(key, keyAt_(point.position()) == key);
        }
    }
}

void KeyPresses::touchCancel() {
    // Only a cancel lets go of every finger: an ungrab comes for one point at a time, unnamed.
    for (const auto& [id, key] : std::exchange(touchKeys_, {})) letGo(key, false);
}

}  // namespace sorvanel::qt
