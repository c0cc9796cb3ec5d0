// The sorvanel program: in this process with its timers stepped by hand, and
// as the built program on Qt's offscreen platform.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sstream>

#include "app/sorvanel/program.h"
#include "program_test.h"
#include "qt/elements/footer_bar.h"

using namespace sorvanel;
using namespace sorvanel::app;

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run runProgram(const QStringList& arguments, const QString& folder = QString()) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(SORVANEL_PROGRAM, arguments);
    Run r;
    if (!process.waitForFinished(60000)) return r;
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

void write(const QString& file, const QByteArray& text) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

void ProgramTest::footerKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("secondsHeld");
    QTest::addColumn<bool>("released");
    QTest::addColumn<std::vector<std::int32_t>>("executed");
    QTest::addColumn<QString>("ending");
    // Nothing but the exit function can end the first run before its 30 seconds are up.
    QTest::newRow("exit key held three seconds: the exit function ends the program")
        << 11 << 3 << false << std::vector<std::int32_t>{1311} << "ExecuteFunction 1311 (exit: leaving the screen)\n";
    QTest::newRow("exit key released after two: it goes on until the time is up")
        << 11 << 2 << true << std::vector<std::int32_t>{} << "ran for 0.2 seconds\n";
    QTest::newRow("key 5 tapped: its function, and the program goes on")
        << 5 << 0 << true << std::vector<std::int32_t>{1305} << "ExecuteFunction 1305 (key 5)\nran for 0.2 seconds\n";
}

void ProgramTest::footerKeys() {
    QFETCH(int, key);
    QFETCH(int, secondsHeld);
    QFETCH(bool, released);
    QFETCH(std::vector<std::int32_t>, executed);
    QFETCH(QString, ending);
    std::ostringstream out, err;
    QTemporaryDir folder;
    CommandLine c;
    c.tree = SORVANEL_SAMPLE_TREE;
    c.resolution = 1024;
    c.screenshot = folder.filePath("shot.png").toStdString();
    auto host = makeHost(c, SORVANEL_PROGRAM, out, err);
    c.seconds = released ? 0.2 : 30;
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        QTimer::singleShot(0, [&] {
            qt::PanelWidget& panel = window.panel();
            const QPoint at = panel.footer().keyRect(key).center();
            QTest::mousePress(&panel.footer(), Qt::LeftButton, {}, at);
            for (int s = 0; s < secondsHeld; ++s) panel.tick(ElementName::Timer);
            if (released) QTest::mouseRelease(&panel.footer(), Qt::LeftButton, {}, at);
        });
    });
    QCOMPARE(status, 0);
    QCOMPARE(host->executed, executed);
    const QString said = QString::fromStdString(out.str());
    QVERIFY2(said.startsWith(ending), qPrintable(said));
    QVERIFY(said.contains("screenshot written to " + folder.filePath("shot.png")));
}

void ProgramTest::headlessRunWritesScreenshotAndSaysWhere() {
    QTemporaryDir folder;
    const Run r = runProgram({"--offscreen", "--seconds", "0.3"}, folder.path());
    QCOMPARE(r.status, 0);
    // Offscreen, the screen is 1280 × 1024: the largest panel fits.
    QVERIFY2(r.out.startsWith("resolution 1280: the largest panel that fits the screen"), qPrintable(r.out));
    const QString shot = QDir(folder.path()).absoluteFilePath("sorvanel.png");
    QVERIFY2(r.out.contains("screenshot written to " + shot), qPrintable(r.out));
    const QImage image(shot);
    QCOMPARE(image.size(), QSize(1280, 1024));
    QCOMPARE(image.pixelColor(300, 149), QColor(255, 255, 255));  // the frame's top band at 2235 twips
}

void ProgramTest::framesAndPictureBackground() {
    QTemporaryDir folder;
    const QString frames = folder.filePath("frames"), shot = folder.filePath("p.png");
    const Run r = runProgram({"--offscreen", "--resolution", "800", "--picture-background", "--seconds", "0.55",
                              "--frames", frames, "--screenshot", shot, "--seed", "1"});
    QCOMPARE(r.status, 0);
    const QStringList written = QDir(frames).entryList({"frame-*.png"}, QDir::Files, QDir::Name);
    QVERIFY2(!written.isEmpty() && written.first() == "frame-0001.png", qPrintable(r.out));
    QVERIFY(r.out.contains(QString("%1 frames written to %2").arg(written.size()).arg(frames)));
    const QImage first(QDir(frames).filePath(written.first()));
    QCOMPARE(first.size(), QSize(800, 600));
    // The sample background shows where the frame would be drawn otherwise.
    const QImage background(QString(SORVANEL_SAMPLE_TREE) + "/Standard/service_800.bmp");
    QCOMPARE(QImage(shot).pixelColor(400, 87), background.pixelColor(400, 87));
    QVERIFY(background.pixelColor(400, 87) != QColor(255, 255, 255));
    QVERIFY(r.err.isEmpty() || !r.err.contains("error "));
}

void ProgramTest::badInputIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");  // written as bad.json in a fresh folder when given
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown flag") << QStringList{"--wipe-harder"} << QByteArray() << "unknown option --wipe-harder";
    QTest::newRow("resolution") << QStringList{"--resolution", "640"} << QByteArray() << "800, 1024 or 1280";
    QTest::newRow("malformed parameters") << QStringList{"--params", "bad.json"}
                                          << QByteArray("{\n  \"parameter<.aufloesung>\": 1024,\n  \"x\": [1]\n}")
                                          << "bad.json:3:8: a parameter's value is";
    QTest::newRow("missing parameters file") << QStringList{"--params", "none.json"} << QByteArray()
                                             << "none.json: does not exist";
    QTest::newRow("missing tree") << QStringList{"--tree", "no-such-tree"} << QByteArray()
                                  << "the tree folder no-such-tree does not exist";
}

void ProgramTest::badInputIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, says);
    QTemporaryDir folder;
    if (!file.isEmpty()) write(folder.filePath("bad.json"), file);
    const Run r = runProgram(QStringList{"--offscreen"} + arguments, folder.path());
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("sorvanel: ") && r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath("sorvanel.png")));
}

void ProgramTest::reportsGoToStandardError() {
    QTemporaryDir folder;
    write(folder.filePath("p.json"), R"({"Ch-1.intern<.aktuelle_maschine>": "abc"})");
    const Run r = runProgram({"--offscreen", "--params", "p.json", "--seconds", "0.1"}, folder.path());
    QCOMPARE(r.status, 0);
    const QString line = "error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)\n";
    QVERIFY2(r.err.contains(line), qPrintable(r.err));
}

QTEST_MAIN(ProgramTest)
