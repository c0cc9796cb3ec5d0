// The panel's QML face, tested in QML: quick/tests/qml*/tst_*.qml, with the message boxes of a
// real screen in reach of a test as "boxes", and what the panels say through Qt's logging,
// their debug lines too, as "said".
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QWindow>
#include <QtQuickTest>

// The modal message box a panel shows, as an operator sees it on an X screen.
class Boxes : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool open() const { return QGuiApplication::modalWindow() != nullptr; }
    // Clicks OK on the open box with the X server's own pointer, where there is a box.
    Q_INVOKABLE void pressOk() const {
        QWindow* box = QGuiApplication::modalWindow();
        if (!box) return;
        // OK is 80 × 28 in the box's bottom right corner, 12 from its edges.
        const QPoint ok = box->mapToGlobal(QPoint(box->width() - 12 - 40, box->height() - 12 - 14));
        QProcess::execute(QStandardPaths::findExecutable("xdotool"),
                          {"mousemove", QString::number(ok.x()), QString::number(ok.y()), "click", "1"});
    }
};

// The lines of the category CleaningPanel since the last clear, passed on to Qt's handler as well.
class Said : public QObject {
    Q_OBJECT
public:
    Said() { QLoggingCategory::setFilterRules(QStringLiteral("CleaningPanel.debug=true")); }
    Q_INVOKABLE QStringList lines() const { return lines_; }
    // Listens from here on, in front of Qt Test's handler, which it installs as each file's tests begin.
    Q_INVOKABLE void clear() {
        lines_.clear();
        const QtMessageHandler was = qInstallMessageHandler(&Said::take);
        if (was != &Said::take) previous_ = was;
    }

private:
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (context.category && qstrcmp(context.category, "CleaningPanel") == 0) lines_ << text;
        previous_(type, context, text);
    }
    static inline QStringList lines_;
    static inline QtMessageHandler previous_ = nullptr;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty("boxes", &boxes_);
        engine->rootContext()->setContextProperty("said", &said_);
    }

private:
    Boxes boxes_;
    Said said_;
};

QUICK_TEST_MAIN_WITH_SETUP(sorvanel_quick, Setup)

#include "qml_test.moc"
