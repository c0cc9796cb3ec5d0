// The example host, loaded as any QML program loads it: the module Sorvanel comes
// from the import path (QML_IMPORT_PATH), and holding key 11 leaves the screen.
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class ExampleTest : public QObject {
    Q_OBJECT

private slots:
    void exitKeyLeaves() {
        QQmlApplicationEngine engine;
        QSignalSpy quit(&engine, &QQmlEngine::quit);
        engine.load(QUrl::fromLocalFile(SORVANEL_EXAMPLE));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects()[0]);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem* panel = nullptr;
        for (QQuickItem* item : window->contentItem()->childItems())
            if (item->inherits("sorvanel::quick::PanelItem")) panel = item;
        QVERIFY(panel);
        QSignalSpy functions(panel, SIGNAL(executeFunction(int)));
        auto* footer = panel->property("footerItem").value<QQuickItem*>();
        QVERIFY(footer);
        QRectF key;
        QVERIFY(QMetaObject::invokeMethod(footer, "keyRect", Q_RETURN_ARG(QRectF, key), Q_ARG(int, 11),
                                          Q_ARG(qreal, footer->width()), Q_ARG(qreal, footer->height())));
        const QPoint at = footer->mapToScene(key.center()).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The countdown's three seconds on the panel's own timers.
        QVERIFY(quit.wait(10000));
        QCOMPARE(functions.count(), 1);
        QCOMPARE(functions[0][0].toInt(), 1311);
    }
};

QTEST_MAIN(ExampleTest)
#include "example_test.moc"
