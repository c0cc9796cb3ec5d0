#pragma once

#include <array>
#include <functional>
#include <map>

#include <QPointF>
#include <QRect>
#include <QSize>

class QMouseEvent;
class QTouchEvent;

namespace sorvanel::qt {

// The eleven keys across a footer bar: where each lies, and which are held. A visible
// key is held by each finger and by the primary mouse button that presses it (a touch's
// mouse copy presses nothing, nor do other buttons); down comes with the first that
// holds it, up with the last that lets go, tapped when that one was let go of over the
// key it pressed. A finger elsewhere releases nothing of another's key. The widget bar
// and the Qt Quick bar both take their input from it.
class KeyPresses {
public:
    static constexpr int KeyCount = 11;

    // Where key 1 to 11 lies in a bar of that size, in its pixels.
    static QRect keyRect(QSize bar, int key);

    // keyAt: the visible key at a place in the bar, or 0.
    explicit KeyPresses(std::function<int(QPointF)> keyAt) : keyAt_(std::move(keyAt)) {}

    std::function<void(int key)> down;
    std::function<void(int key, bool tapped)> up;

    bool held(int key) const { return key >= 1 && key <= KeyCount && holders_[static_cast<std::size_t>(key)] > 0; }

    void mousePress(const QMouseEvent& event);
    void mouseRelease(const QMouseEvent& event);
    // The mouse's grab went elsewhere: its key is let go, no tap.
    void mouseLost();
    // Pressed and released points; a cancel lets go of every finger, no tap.
    void touch(const QTouchEvent& event);
    void touchCancel();

private:
    void hold(int key);
    void letGo(int key, bool tapped);

    std::function<int(QPointF)> keyAt_;
    std::array<int, KeyCount + 1> holders_{};
    std::map<int, int> touchKeys_;  // touch point id -> the key it holds
    int mouseKey_ = 0;
};

}  // namespace sorvanel::qt
