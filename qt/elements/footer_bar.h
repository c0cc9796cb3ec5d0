#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QWidget>

#include "host/services.h"
#include "platform/element_model.h"
#include "qt/elements/key_presses.h"
#include "qt/panel_services.h"

class QTouchEvent;

namespace sorvanel::qt {

// Stand-in for the host's footer key bar: eleven touch keys across the bar. A
// visible key raises keyDown with its number when it is pressed and keyUp when
// the last finger or the mouse lets go of it; other fingers elsewhere do not
// release it. Only fingers and the primary mouse button press keys. A tap, let
// go of on the key it pressed, executes the key's TasteCode through the host's
// ExecuteFunction; key 11 executes nothing itself, the panel's countdown does.
// A key shows its picture, loaded through the host's ResolveFileName, or its
// number when it has none or its picture is over KeyPictureScaleLimit times as wide or
// as high as the key's face, as the bar's model places it when the picture is set.
class FooterBar : public QWidget {
public:
    // The picture of key in the file the host resolved its name to, read through the host's
    // files and refused (it throws, as readImageFile) where its header claims more than
    // keyPictureBound admits for the key as the bar's model places it now.
    static QImage readKeyPicture(HostService& host, const std::string& file, const ElementModel& bar, int key);

    static constexpr int KeyCount = ElementModel::KeyCount;
    static constexpr int ExitKey = 11;

    FooterBar(const ElementModel& model, PanelServices& host, QWidget* parent);

    std::function<void(std::int16_t)> keyDown;
    std::function<void(std::int16_t)> keyUp;

    // After TasteVisible, TasteCode or TastePicture of key was written.
    void keyChanged(int key);

    // Where key 1 to 11 lies, in the bar's pixels.
    QRect keyRect(int key) const { return keyRect(size(), key); }
    static QRect keyRect(QSize bar, int key) { return KeyPresses::keyRect(bar, key); }
    bool held(int key) const { return presses_.held(key); }
    // The key's picture as shown; null when it shows its number.
    const QImage& picture(int key) const { return pictures_[static_cast<std::size_t>(key)].image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct KeyPicture {
        std::string name;
        QImage image;
    };

    int keyAt(QPointF position) const;
    void execute(int key);
    HostService* service();
    void loadPicture(int key);
    void paintKey(QPainter& painter, int key);

    const ElementModel& model_;
    PanelServices& host_;
    std::shared_ptr<HostService> service_;
    std::array<KeyPicture, KeyCount + 1> pictures_;
    KeyPresses presses_;
};

}  // namespace sorvanel::qt
