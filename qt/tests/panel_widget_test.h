/*
 * Declares the panel's test class, whose private slots Qt Test runs in the order they stand here.
 * A slot ending in _data fills a table, and its namesake then runs once for each row. initTestCase
 * comes before the others and makes the touch device they share.
 */
#pragma once

#include <QObject>

class QPointingDevice;

class PanelWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bevelFrameAt1024();
    void pictureBackground_data();
    void pictureBackground();
    void missingPictureLeavesPlainBackColour();
    void picturesLargerThanShown_data();
    void picturesLargerThanShown();
    void pictureFiles_data();
    void pictureFiles();
    void clothMovesAndBubblesDisappearInOrder();
    void tickRepaintsOnlyWhatChanged();
    void exitKeyCountdown_data();
    void exitKeyCountdown();
    void clickOrTouchOnPanelChangesNothing();
    void fingerOnExitKeyIsNotReleasedByOthers();
    void layoutAt800();
    void containerResizeIsUndone();
    void drawingWithoutPersistenceLastsUntilRepainted();
    void timersTickByThemselves();
    void timerTicksByItsSettings_data();
    void timerTicksByItsSettings();
    void timersFollowTheOneRule();
    void elementsAsThePanelReachesThem();

private:
    /* Null until initTestCase sets it. */
    QPointingDevice* touch_ = nullptr;
};
