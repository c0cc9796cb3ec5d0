#pragma once

#include <QWidget>

namespace sorvanel::qt {

// Stand-in for the host's header bar: a plain bar across the top of the screen.
class HeaderBar : public QWidget {
public:
    explicit HeaderBar(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace sorvanel::qt
