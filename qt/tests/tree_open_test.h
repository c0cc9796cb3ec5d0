/*
 * Declares Qt Test slots; each _data slot supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class TreeOpenTest : public QObject {
    Q_OBJECT

private slots:
    void iniFileBetweenTwoShows_data();
    void iniFileBetweenTwoShows();
    void fileSwappedAfterItsResolve_data();
    void fileSwappedAfterItsResolve();
};
