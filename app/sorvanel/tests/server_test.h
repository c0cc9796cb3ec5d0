/*
 * Each row starts a display server of its own, or skips where tools are missing.
 */
#pragma once

#include <QObject>

class ServerTest : public QObject {
    Q_OBJECT

private slots:
    void screenshot_data();
    void screenshot();
    void realInputOnX11_data();
    void realInputOnX11();
    void windowFrameOnX11_data();
    void windowFrameOnX11();
};
