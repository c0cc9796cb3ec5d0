#pragma once

#include <array>
#include <map>

#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sorvanel::quick {

// The input of a footer key bar: eleven keys across the item, as the Qt Widgets
// stand-in has them. A visible key raises keyDown when a finger or the primary
// mouse button presses it and keyUp when the last of them lets go; other fingers
// elsewhere do not release it. tapped follows keyUp when it was let go of over the
// key it pressed. A QML footer bar draws the keys and leaves the input to this.
class FooterInput : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Indexed by key number, 1 to 11.
    Q_PROPERTY(QVariantList keyVisible READ keyVisible WRITE setKeyVisible NOTIFY keyVisibleChanged)
    Q_PROPERTY(QVariantList heldKeys READ heldKeys NOTIFY heldKeysChanged)

public:
    static constexpr int KeyCount = 11;

    explicit FooterInput(QQuickItem* parent = nullptr);

    QVariantList keyVisible() const { return keyVisible_; }
    void setKeyVisible(const QVariantList& visible);
    QVariantList heldKeys() const;

    // Where key 1 to 11 lies in a bar of width × height pixels.
    Q_INVOKABLE static QRectF keyRect(int key, qreal width, qreal height);
    bool held(int key) const { return key >= 1 && key <= KeyCount && holders_[static_cast<std::size_t>(key)] > 0; }

signals:
    void keyDown(int key);
    void keyUp(int key);
    void tapped(int key);
    void keyVisibleChanged();
    void heldKeysChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;

private:
    int keyAt(QPointF position) const;
    void hold(int key);
    void letGo(int key, bool tapped);

    QVariantList keyVisible_;
    std::array<int, KeyCount + 1> holders_{};
    std::map<int, int> touchKeys_;  // touch point id -> the key it holds
    int mouseKey_ = 0;
};

}  // namespace sorvanel::quick
