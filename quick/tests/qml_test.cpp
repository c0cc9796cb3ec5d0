// The panel's QML face, tested in QML: quick/tests/qml/tst_*.qml.
#include <QtQuickTest>

QUICK_TEST_MAIN(sorvanel_quick)
