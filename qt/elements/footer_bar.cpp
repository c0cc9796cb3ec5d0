/*
 * Draws the footer's keys and turns mouse and touch input into key events. Input goes to presses_,
 * which finds the key through keyAt and calls back on down and up; the callbacks repaint the key,
 * tell the listener and, for a tap, run the key's function. Visibility is read from the model at
 * each paint, while pictures are loaded by keyChanged and kept. Tapped keys and picture loading
 * share one host service, created when first needed.
 */
#include "qt/elements/footer_bar.h"

#include <algorithm>
#include <exception>
#include <string>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include "hosts/footer_keys.h"
#include "hosts/picture_header.h"
#include "hosts/tree_host_service.h"
#include "qt/elements/pixels.h"
#include "qt/image_file.h"
#include "qt/qt_platform.h"

namespace sorvanel::qt {
namespace {

const QColor KeyFace(0xc0, 0xc0, 0xc0);
const QColor KeyLight(0xf4, 0xf4, 0xf4);
const QColor KeyShadow(0x5a, 0x5a, 0x5a);

// Where a key's picture or number goes on its face.
QRect insideOf(const QRect& face) {
    // QRect's right and bottom are inclusive, so 1 is added for exclusive edges: a face at 10 and
    // 40 wide has right() 49 and passes 50.
    return toQRect(footerKeyInside({face.left(), face.top(), face.right() + 1, face.bottom() + 1}));
}

}  // namespace

FooterBar::FooterBar(const ElementModel& model, PanelServices& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host), presses_([this](QPointF at) { return keyAt(at); }) {
    // Qt does not clear the widget before painting, so paintEvent must cover all of it, which its
    // gradient does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    presses_.down = [this](int key) {
        update(keyRect(key));
        if (keyDown) keyDown(static_cast<std::int16_t>(key));
    };
    presses_.up = [this](int key, bool tapped) {
        update(keyRect(key));
        // The listener hears of the release before the tap's function runs; a release that is no
        // tap ends here.
        if (keyUp) keyUp(static_cast<std::int16_t>(key));
        if (tapped) execute(key);
    };
}

int FooterBar::keyAt(QPointF position) const {
    const QPoint at = position.toPoint();
    return footerKeyAt(model_, width(), height(), at.x(), at.y());
}

HostService* FooterBar::service() {
    // A null result is not remembered as final: the next call asks the host again, and loadPicture
    // checks for it.
    if (!service_) service_ = host_.createHostService();
    return service_.get();
}

void FooterBar::execute(int key) {
    // The service is passed as a function, so it is not created until executeTappedKey calls for
    // it.
    executeTappedKey(model_, key, [this] { return service(); }, [this](const std::string& line) { host_.lastResort(line); });
}

void FooterBar::mousePressEvent(QMouseEvent* event) {
    event->accept();
    presses_.mousePress(*event);
}

void FooterBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    presses_.mouseRelease(*event);
}

// Qt reports the second press of a quick pair as a double click; it counts as a press, so the
// release after it has its partner.
void FooterBar::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

bool FooterBar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Accepting the begin is what makes Qt send the updates and the end of the same touch
        // here.
        presses_.touch(*static_cast<QTouchEvent*>(event));
        event->accept();
        return true;
    case QEvent::TouchCancel:
        presses_.touchCancel();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

QImage FooterBar::readKeyPicture(HostService& host, const std::string& file, const ElementModel& bar, int key) {
    // The key as the panel places the bar now; the bar's widget follows when the panel's procedure ends.
    const PixelRect place = pixelRect(bar.left(), bar.top(), bar.width(), bar.height(), TwipsPerPixel, TwipsPerPixel);
    // Opened through openResolved, so a name from the host's tree is checked again at the open
    // itself.
    return readImageFile(file, keyPictureBound(place.width(), place.height(), key), QSize(),
                         [&host](const std::string& full) { return openResolved(host, full); });
}

void FooterBar::loadPicture(int key) {
    KeyPicture& p = pictures_[static_cast<std::size_t>(key)];
    const std::string& name = model_.keyPicture(key);
    if (name == p.name) return;
    // The name is kept before the load, so a picture that fails is not tried again until the name
    // changes; clearing the image keeps the old one from showing under the new name.
    p.name = name;
    p.image = QImage();
    if (name.empty()) return;
    try {
        if (HostService* host = service()) p.image = readKeyPicture(*host, host->ResolveFileName(name), model_, key);
    } catch (...) {
        // A picture that cannot be had leaves the key showing its number.
    }
}

void FooterBar::keyChanged(int key) {
    // Guards the index into pictures_, as loadPicture does not check the key itself.
    if (key < 1 || key > KeyCount) return;
    loadPicture(key);
    update(keyRect(key));
}

void FooterBar::paintKey(QPainter& painter, int key) {
    const QRect face = keyRect(key);
    const bool down = held(key);
    painter.fillRect(face, down ? KeyFace.darker(112) : KeyFace);
    // A raised bevel, sunken while the key is held.
    painter.setPen(down ? KeyShadow : KeyLight);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(down ? KeyLight : KeyShadow);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());

    // The content moves one pixel down and right while the key is held, to go with the sunken
    // bevel.
    const QRect inside = insideOf(face).translated(down ? 1 : 0, down ? 1 : 0);
    const QImage& image = picture(key);
    if (!image.isNull()) {
        QSize size = image.size();
        // Pictures are only made smaller: 100 x 50 in a 40 x 40 space becomes 40 x 20, while 20 x
        // 20 stays as it is.
        if (size.width() > inside.width() || size.height() > inside.height())
            size.scale(inside.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(inside.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    } else {
        painter.setPen(QColor(0x1e, 0x32, 0x46));
        // The number takes 0.3 of the height but at least 6: a height of 40 gives 12, and 15 would
        // give 4.5 and so gets 6.
        painter.setFont(fontOf("DejaVu Sans", std::max(6.0, inside.height() * 0.3), true));
        painter.drawText(inside, Qt::AlignCenter, QString::number(key));
    }
}

void FooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0x3a, 0x5a, 0x75));
    shade.setColorAt(1, QColor(0x23, 0x3d, 0x55));
    // Fills the whole widget first, so the gaps between keys and the inside of empty places show
    // the gradient.
    painter.fillRect(rect(), shade);
    for (int k = 1; k <= KeyCount; ++k) {
        if (model_.keyVisible(k)) {
            paintKey(painter, k);
        } else {
            // An empty place where a key can be.
            painter.setPen(QColor(0x1e, 0x32, 0x46));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(keyRect(k));
        }
    }
}

}  // namespace sorvanel::qt
