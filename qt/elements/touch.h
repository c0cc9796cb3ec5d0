#pragma once

class QEvent;

namespace sorvanel::qt {

// Swallows a touch event, so that it reaches nothing behind the widget.
bool swallowTouch(QEvent* event);

}  // namespace sorvanel::qt
