/*
 * Declares Qt Test slots on painting; the _data slot supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class PaintingTest : public QObject {
    Q_OBJECT

private slots:
    void ticksPaintOnTheirOwnThreadAsAFullRepaintWould();
    void ticksOverStrokesAndPicturesPaintAsAFullRepaintWould_data();
    void ticksOverStrokesAndPicturesPaintAsAFullRepaintWould();
};
