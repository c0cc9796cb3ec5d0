#pragma once

#include <QObject>

class ServerTest : public QObject {
    Q_OBJECT

private slots:
    void screenshot_data();
    void screenshot();
    void realInputOnX11_data();
    void realInputOnX11();
};
