#pragma once

#include <array>
#include <map>

#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "qt/elements/key_presses.h"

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

    // Where key 1 to 11 lies in a bar of width × height pixels, and where its picture or
    // number goes.
    Q_INVOKABLE static QRectF keyRect(int key, qreal width, qreal height);
    Q_INVOKABLE static QRectF keyInside(int key, qreal width, qreal height);
    bool held(int key) const { return presses_.held(key); }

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

    QVariantList keyVisible_;
    qt::KeyPresses presses_;
};

}  // namespace sorvanel::quick
