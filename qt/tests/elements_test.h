/*
 * Declares the Qt Test object whose private slots run in the order they stand here, a slot ending
 * in _data first filling the rows for its namesake.
 */
#pragma once

#include <QObject>

class QPointingDevice;

class ElementsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void headingText_data();
    void headingText();
    void headingLaidOutOnlyWhenItChanges_data();
    void headingLaidOutOnlyWhenItChanges();
    void headingAlignment_data();
    void headingAlignment();
    void headingInArabic();
    void headingFontClass();
    void headingAsOnEveryScreen_data();
    void headingAsOnEveryScreen();
    void footerKeysShown_data();
    void footerKeysShown();
    void footerKeyEvents();
    void footerKeyTaps_data();
    void footerKeyTaps();
    void keyPictureAsOnEveryScreen_data();
    void keyPictureAsOnEveryScreen();
    void messageBoxHasOkOnly();

private:
    /* Set by initTestCase and shared by the tests that send touches. */
    QPointingDevice* touch_ = nullptr;
};
