#pragma once

#include <QObject>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void exitKey_data();
    void exitKey();
    void headlessRunWritesScreenshotAndSaysWhere();
    void framesAndPictureBackground();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void screenshotHasTheFormatOfItsSuffix_data();
    void screenshotHasTheFormatOfItsSuffix();
    void framesThatCannotBeWrittenAreNotCounted_data();
    void framesThatCannotBeWrittenAreNotCounted();
    void windowRunEndsAtItsTimeWithAMessageBoxOpen();
    void reportsGoToStandardError();
};
