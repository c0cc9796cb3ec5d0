// The sorvanel program: in this process with its timers stepped by hand, and
// as the built program on Qt's offscreen platform.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "app/sorvanel/program.h"
#include "program_test.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/language_label.h"

using namespace sorvanel;
using namespace sorvanel::app;

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run runProgram(const QStringList& arguments, const QString& folder = QString(), const QString& program = SORVANEL_PROGRAM) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run r;
    if (!process.waitForFinished(60000)) return r;  // the process is killed with its object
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

// A copy of the sample tree in folder/tree, for a test to spoil.
QString copyOfSampleTree(const QTemporaryDir& folder) {
    const QString tree = folder.filePath("tree");
    std::filesystem::copy(SORVANEL_SAMPLE_TREE, tree.toStdString(), std::filesystem::copy_options::recursive);
    return tree;
}

// The lines of standard error the host wrote as its own, "sorvanel: ...".
QStringList hostLines(const std::string& err) {
    QStringList lines;
    for (const QString& line : QString::fromStdString(err).split('\n'))
        if (line.startsWith("sorvanel: ")) lines << line;
    return lines;
}

}  // namespace

void ProgramTest::exitKey_data() {
    QTest::addColumn<int>("secondsHeld");
    QTest::addColumn<bool>("released");
    QTest::addColumn<QString>("ending");
    // Nothing but the exit function can end the first run before its 30 seconds are up.
    QTest::newRow("held three seconds: the exit function ends the program")
        << 3 << false << "ExecuteFunction 1311 (exit: leaving the screen)\n";
    QTest::newRow("released after two: it goes on until the time is up") << 2 << true << "ran for 0.2 seconds\n";
}

void ProgramTest::exitKey() {
    QFETCH(int, secondsHeld);
    QFETCH(bool, released);
    QFETCH(QString, ending);
    std::ostringstream out, err;
    QTemporaryDir folder;
    CommandLine c;
    c.tree = SORVANEL_SAMPLE_TREE;
    c.screenshot = folder.filePath("shot.png").toStdString();
    auto host = makeHost(c, SORVANEL_PROGRAM, out, err);
    c.seconds = released ? 0.2 : 30;
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        QTimer::singleShot(0, [&] {
            qt::PanelWidget& panel = window.panel();
            const QPoint key = panel.footer().keyRect(11).center();
            QTest::mousePress(&panel.footer(), Qt::LeftButton, {}, key);
            for (int s = 0; s < secondsHeld; ++s) panel.tick(ElementName::Timer);
            if (released) QTest::mouseRelease(&panel.footer(), Qt::LeftButton, {}, key);
        });
    });
    QCOMPARE(status, 0);
    QCOMPARE(host->executed, released ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{1311});
    const QString said = QString::fromStdString(out.str());
    QVERIFY2(said.startsWith(ending), qPrintable(said));
    QVERIFY(said.contains("screenshot written to " + folder.filePath("shot.png")));
}

void ProgramTest::headlessRunWritesScreenshotAndSaysWhere() {
    QTemporaryDir folder;
    const Run r = runProgram({"--offscreen", "--seconds", "0.3"}, folder.path());
    QCOMPARE(r.status, 0);
    const QString shot = QDir(folder.path()).absoluteFilePath("sorvanel.png");
    QVERIFY2(r.out.contains("screenshot written to " + shot), qPrintable(r.out));
    const QImage image(shot);
    QCOMPARE(image.size(), QSize(1024, 768));
    QCOMPARE(image.pixelColor(300, 112), QColor(255, 255, 255));  // the frame's top band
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

void ProgramTest::headingLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("table");  // the sample's, one with English only, none
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("warning");  // %1 stands for the table's full name
    QTest::newRow("a language the table has") << "de" << "sample" << "Bildschirmreinigung" << "";
    QTest::newRow("a language the table lacks")
        << "xx" << "sample" << "Screen cleaning"
        << "sorvanel: language \"xx\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    QTest::newRow("a table without the language's section")
        << "de" << "English only" << "Screen cleaning"
        << "sorvanel: language \"de\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    QTest::newRow("a tree without the table")
        << "en" << "none" << "@Sorvanel.0" << "sorvanel: no language table %1: \"@Sorvanel.0\" is shown as it is";
}

// What the heading shows, and that a gap in the table is told once a run, however often
// the heading is looked up.
void ProgramTest::headingLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, table);
    QFETCH(QString, heading);
    QFETCH(QString, warning);
    QTemporaryDir folder;
    const QString tree = copyOfSampleTree(folder);
    const QString tableFile = QDir(tree).filePath("Language/Sorvanel.lang");
    if (table == "English only") write(tableFile, "[en]\r\n0=Screen cleaning\r\n");
    if (table == "none") QVERIFY(QFile::remove(tableFile));
    std::ostringstream out, err;
    CommandLine c;
    c.tree = tree.toStdString();
    c.language = language.toStdString();
    c.seconds = 0.1;
    c.screenshot = folder.filePath("shot.png").toStdString();
    auto host = makeHost(c, SORVANEL_PROGRAM, out, err);
    QString shown, shownAgain;
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        qt::PanelWidget& panel = window.panel();
        shown = panel.heading().text();
        ElementModel& model = panel.model({ElementName::Überschrift});
        model.assign(Member::IndexString, -1, std::string("Plain"));
        model.assign(Member::IndexString, -1, std::string("@Sorvanel.0"));
        shownAgain = panel.heading().text();
    });
    QCOMPARE(status, 0);
    QCOMPARE(shown, heading);
    QCOMPARE(shownAgain, heading);
    const QString canonical = QString::fromStdString(
        (std::filesystem::canonical(tree.toStdString()) / "Language" / "Sorvanel.lang").string());
    QCOMPARE(hostLines(err.str()), warning.isEmpty() ? QStringList() : QStringList{warning.arg(canonical)});
}

void ProgramTest::fifosInTheTree_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("sorvanel") << SORVANEL_PROGRAM;
    QTest::newRow("sorvanel-trace") << SORVANEL_TRACE;
}

// A FIFO in place of the INI file and the language table is a file that is not there: the
// run ends as it does without them, instead of waiting for a writer for ever.
void ProgramTest::fifosInTheTree() {
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString tree = copyOfSampleTree(folder);
    write(folder.filePath("show.scenario"), "param parameter<.aufloesung> = 1024\n"
                                            "param Ch-1.intern<.aktuelle_maschine> = 3\n"
                                            "tree tree\ncreate\nshow\nwait 300\ndump\n");
    const QStringList arguments = program == SORVANEL_TRACE
                                      ? QStringList{"show.scenario"}
                                      : QStringList{"--offscreen", "--seconds", "0.3", "--tree", tree};
    const QStringList files{QDir(tree).filePath("Sorvanel/Sorvanel.ini"), QDir(tree).filePath("Language/Sorvanel.lang")};
    for (const QString& file : files) QVERIFY(QFile::remove(file));
    const Run without = runProgram(arguments, folder.path(), program);
    QCOMPARE(without.status, 0);
    for (const QString& file : files) QCOMPARE(::mkfifo(file.toLocal8Bit().constData(), 0644), 0);
    const Run withFifos = runProgram(arguments, folder.path(), program);
    QVERIFY2(withFifos.status != -1, "still running after a minute");
    QCOMPARE(withFifos.status, without.status);
    QCOMPARE(withFifos.out, without.out);
    QCOMPARE(withFifos.err, without.err);
    // ... which is that of a tree without the two files.
    if (program == SORVANEL_TRACE) {
        QVERIFY2(without.out.contains("\"IniStore\":{\"LineCount\":0,"), qPrintable(without.out));
    } else {
        QVERIFY2(without.out.startsWith("ran for 0.3 seconds\n"), qPrintable(without.out));
        QVERIFY2(without.err.contains("sorvanel: no language table "), qPrintable(without.err));
    }
}

QTEST_MAIN(ProgramTest)
