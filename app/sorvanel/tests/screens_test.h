/*
 * Once initTestCase finds a screen, runs the panel for eight rows.
 */
#pragma once

#include <QObject>

class ScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void panelOnTheScreen_data();
    void panelOnTheScreen();
};
