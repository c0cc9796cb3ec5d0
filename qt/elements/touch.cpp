/*
 * Accepts the four touch event types and reports them handled; other events are left to the
 * caller's own handling.
 */
#include "qt/elements/touch.h"

#include <QEvent>

namespace sorvanel::qt {

bool swallowTouch(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        return false;
    }
}

}  // namespace sorvanel::qt
