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
    void reportsGoToStandardError();
    void headingLanguage_data();
    void headingLanguage();
    void fifosInTheTree_data();
    void fifosInTheTree();
};
