/*
 * Declares a Qt Test class whose private slots run one after another as tests, where a slot ending
 * in _data fills the table of rows for the test of the same name.
 */
#pragma once

#include <QObject>

class QPointingDevice;

class PanelItemTest : public QObject {
    Q_OBJECT

private slots:
    /* Qt Test calls this once before the first test, and runs no test if it fails. */
    void initTestCase();
    void sameAsWidget_data();
    void sameAsWidget();
    void ticksRepaintOnTheGuiThreadAsTheWidgetDraws();
    void ticksOverStrokesAndPicturesAsTheWidgetDraws_data();
    void ticksOverStrokesAndPicturesAsTheWidgetDraws();
    void picturesSeenThroughAnOpacity_data();
    void picturesSeenThroughAnOpacity();
    void frameRowsAt1024();
    void exitKey_data();
    void exitKey();
    void tapElsewhereDoesNothing();
    void heading_data();
    void heading();
    void headingAsOnEveryScreen_data();
    void headingAsOnEveryScreen();
    void keyPictureAsOnEveryScreen_data();
    void keyPictureAsOnEveryScreen();
    void hostSignals_data();
    void hostSignals();
    void hostFooterBar();
    void programsHost();
    void programsHostShared();
    void ownWarnings_data();
    void ownWarnings();
    void timersFollowTheOneRule();

private:
    QPointingDevice* touch_ = nullptr;
};
