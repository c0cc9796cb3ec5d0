/*
 * Qt Test runs these private slots one after another in the order declared, and a slot ending in
 * _data fills the table of rows for the test named before that suffix.
 */
#pragma once

#include <QObject>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    /* Rename this together with footerKeys, or the test loses its rows. */
    void footerKeys_data();
    void footerKeys();
    void headlessRunWritesScreenshotAndSaysWhere_data();
    void headlessRunWritesScreenshotAndSaysWhere();
    /* Without a _data partner, this runs just once. */
    void framesOfARunShorterThanTheFirstTick();
    void framesAndPictureBackground();
    void picturesThatClaimToBeHuge_data();
    void picturesThatClaimToBeHuge();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void screenshotHasTheFormatOfItsSuffix_data();
    void screenshotHasTheFormatOfItsSuffix();
    void framesThatCannotBeWrittenAreNotCounted_data();
    void framesThatCannotBeWrittenAreNotCounted();
    void libpngKeepsQuiet();
    void windowRunEndsAtItsTimeWithAMessageBoxOpen();
    void reportsGoToStandardError();
    void quickRunsOnTheProgramsHost();
    void headingLanguage_data();
    void headingLanguage();
    void fifosInTheTree_data();
    void fifosInTheTree();
};
