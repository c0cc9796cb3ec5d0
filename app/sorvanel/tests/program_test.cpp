// The sorvanel program: in this process with its timers stepped by hand, and
// as the built program on Qt's offscreen platform.
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <filesystem>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include "app/sorvanel/program.h"
#include "program_test.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/heading.h"

using namespace sorvanel;
using namespace sorvanel::app;

namespace {

// What a test keeps of a finished child process. The defaults describe a run that gave no result,
// so a function that gives up early can return the struct untouched.
struct Run {
    // Stays -1 when the program did not start or did not finish in time, and becomes -2 when it
    // crashed or a signal ended it. Exit codes are 0 or more, so neither is mistaken for one.
    int status = -1;
    QString out, err;
};

// environment, when given, is all the program sees.
Run run(const QString& program, const QStringList& arguments, const QString& folder = QString(),
        const QStringList& environment = {}, int waitMs = 60000) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    // setEnvironment replaces the whole environment. An empty list therefore means "inherit the
    // test's own" and cannot ask for an empty one.
    if (!environment.isEmpty()) process.setEnvironment(environment);
    process.start(program, arguments);
    Run r;
    // Also false when the program could not be started. On a timeout the child is still running
    // here; the destructor of QProcess kills it, so nothing outlives the test.
    if (!process.waitForFinished(waitMs)) return r;
    // exitCode() means something only after a normal exit, so a crash gets its own value first.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

Run runProgram(const QStringList& arguments, const QString& folder = QString(), const QStringList& environment = {},
               int waitMs = 60000) {
    return run(SORVANEL_PROGRAM, arguments, folder, environment, waitMs);
}

// Adds the memory peak to a Run, so tests check status and output in the same way whichever
// function ran the program.
struct Measured : Run {
    // Stays -1 when the child could not be started or waited for. A test must therefore ask for a
    // value above 0 as well as one below its limit.
    long peakKilobytes = -1;  // the most the program held resident
};

// Runs the program and measures it: what it writes goes through files in folder.
Measured runMeasured(const QStringList& arguments, const QString& folder) {
    Measured r;
    // Owns the bytes argv points into. It is filled completely before the pointers are taken and
    // lives until the child has been started.
    std::vector<QByteArray> words{SORVANEL_PROGRAM};
    for (const QString& a : arguments) words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // By reference, because a pointer into a copy would dangle as soon as the loop went on to the
    // next word.
    for (QByteArray& w : words) argv.push_back(w.data());
    // The argument vector must end with a null pointer, which is how the started program finds its
    // end.
    argv.push_back(nullptr);
    const QByteArray out = QDir(folder).filePath("out.txt").toLocal8Bit(), err = QDir(folder).filePath("err.txt").toLocal8Bit();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child opens both files itself, as descriptors 1 and 2. With files instead of pipes
    // nobody has to drain the output, so the wait below cannot lock up on a full pipe.
    posix_spawn_file_actions_addopen(&files, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    // Returns an error number, 0 for success, and does not search PATH: the program is named by
    // its path.
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return r;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child. getrusage for all children would give the largest
    // peak of every program the test has waited for so far. There is no time limit here, unlike in
    // run().
    if (::wait4(child, &status, 0, &usage) != child) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    // Linux counts ru_maxrss in kilobytes, hence the field's name.
    r.peakKilobytes = usage.ru_maxrss;
    QFile o(QString::fromLocal8Bit(out)), e(QString::fromLocal8Bit(err));
    if (o.open(QIODevice::ReadOnly)) r.out = QString::fromUtf8(o.readAll());
    if (e.open(QIODevice::ReadOnly)) r.err = QString::fromUtf8(e.readAll());
    return r;
}

// A clean environment: no display and no Qt settings but those given.
QStringList cleanEnvironment(const QString& runtimeFolder, const QStringList& more = {}) {
    // PATH is taken over from the test. Qt complains on standard error when XDG_RUNTIME_DIR is not
    // set, which would spoil a test that counts the lines there, so a folder is always given.
    return QStringList{"PATH=" + qEnvironmentVariable("PATH"), "XDG_RUNTIME_DIR=" + runtimeFolder} + more;
}

// Replaces what the file held. A failing QVERIFY leaves only this function: the test is marked as
// failed, but its caller goes on.
void write(const QString& file, const QByteArray& text) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as empty, so comparing with text that is not empty also
// notices a file that has gone.
QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the sample tree in folder/tree, for a test to spoil.
QString copyOfSampleTree(const QTemporaryDir& folder) {
    const QString tree = folder.filePath("tree");
    // Creates the folder tree itself and throws when a file cannot be copied, so a test does not
    // go on with half a tree.
    std::filesystem::copy(SORVANEL_SAMPLE_TREE, tree.toStdString(), std::filesystem::copy_options::recursive);
    return tree;
}

// The lines of standard error the host wrote as its own, "sorvanel: ...".
QStringList hostLines(const std::string& err) {
    // Other lines, such as those starting with "message box: " or "error ", are left out. The
    // order is kept, so a test can compare the whole list.
    QStringList lines;
    for (const QString& line : QString::fromStdString(err).split('\n'))
        if (line.startsWith("sorvanel: ")) lines << line;
    return lines;
}

}  // namespace

void ProgramTest::footerKeys_data() {
    QTest::addColumn<int>("key");
    // Counts ticks of the panel's timer, which footerKeys() gives by hand; no real seconds pass.
    QTest::addColumn<int>("secondsHeld");
    QTest::addColumn<bool>("released");
    // The function numbers the host should have been asked for, in order; empty when the key must
    // do nothing.
    QTest::addColumn<std::vector<std::int32_t>>("executed");
    QTest::addColumn<QString>("ending");
    // Nothing but the exit function can end the first run before its 30 seconds are up.
    QTest::newRow("exit key held three seconds: the exit function ends the program")
        << 11 << 3 << false << std::vector<std::int32_t>{1311} << "ExecuteFunction 1311 (exit: leaving the screen)\n";
    // Two ticks are one short of the three that set off function 1311 in the row above, so nothing
    // is executed and the output starts with the time message.
    QTest::newRow("exit key released after two: it goes on until the time is up")
        << 11 << 2 << true << std::vector<std::int32_t>{} << "ran for 0.2 seconds\n";
    // No tick at all between press and release. In these rows the function number is 1300 plus the
    // key: 1305 for key 5, 1311 for key 11.
    QTest::newRow("key 5 tapped: its function, and the program goes on")
        << 5 << 0 << true << std::vector<std::int32_t>{1305} << "ExecuteFunction 1305 (key 5)\nran for 0.2 seconds\n";
}

// Runs the panel inside the test, presses a footer key with a real mouse event and steps the timer
// by hand. The host's record of executed functions and the text on out then tell what the key did.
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
    // A released key leaves the end to the clock, so 0.2 seconds keep the test short. With the key
    // still held the 30 seconds are only a backstop: if they ran out, the executed list would be
    // empty and the test would fail.
    c.seconds = released ? 0.2 : 30;
    // Returns when the run is over, so the locals captured by reference outlive each use of them
    // in the callbacks.
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        // A timer of zero puts the key press into the event loop, after the callback has returned,
        // instead of pressing while the panel is still being set up.
        QTimer::singleShot(0, [&] {
            qt::PanelWidget& panel = window.panel();
            // In the footer's own coordinates, which is why the mouse events go to the footer and
            // not to the window.
            const QPoint at = panel.footer().keyRect(key).center();
            QTest::mousePress(&panel.footer(), Qt::LeftButton, {}, at);
            // Each call stands for one second of holding: with 3 in the row the exit function is
            // reached at the third call, without waiting.
            for (int s = 0; s < secondsHeld; ++s) panel.tick(ElementName::Timer);
            if (released) QTest::mouseRelease(&panel.footer(), Qt::LeftButton, {}, at);
        });
    });
    QCOMPARE(status, 0);
    QCOMPARE(host->executed, executed);
    const QString said = QString::fromStdString(out.str());
    // startsWith also pins the order: a function that ran is reported before the line about the
    // time.
    QVERIFY2(said.startsWith(ending), qPrintable(said));
    QVERIFY(said.contains("screenshot written to " + folder.filePath("shot.png")));
}

// Each row gives one program and says whether the environment names a folder for screenshots. The
// program's own name decides the file name when no --screenshot is given.
void ProgramTest::headlessRunWritesScreenshotAndSaysWhere_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("shotsFolder");  // SORVANEL_SCREENSHOT_DIR, in the test's folder; empty: not set
    QTest::addColumn<QString>("shot");         // where the screenshot goes, in the test's folder
    const QString sorvanel = SORVANEL_PROGRAM;
    QTest::newRow("sorvanel: in the current folder") << sorvanel << "" << "sorvanel.png";
    QTest::newRow("sorvanel: in SORVANEL_SCREENSHOT_DIR") << sorvanel << "shots" << "shots/sorvanel.png";
#ifdef SORVANEL_QUICK
    QTest::newRow("sorvanel-quick: its own name") << QString(SORVANEL_QUICK) << "" << "sorvanel-quick.png";
    QTest::newRow("sorvanel-quick: in SORVANEL_SCREENSHOT_DIR")
        << QString(SORVANEL_QUICK) << "shots" << "shots/sorvanel-quick.png";
#endif
}

void ProgramTest::headlessRunWritesScreenshotAndSaysWhere() {
    QFETCH(QString, program);
    QFETCH(QString, shotsFolder);
    QFETCH(QString, shot);
    QTemporaryDir folder;
    // Keeps the entries that do not start with the variable's name and "=", so a setting in the
    // shell that runs the tests cannot send the screenshot elsewhere. The rest of the environment
    // stays as it is.
    QStringList environment = QProcess::systemEnvironment().filter(QRegularExpression("^(?!SORVANEL_SCREENSHOT_DIR=)"));
    if (!shotsFolder.isEmpty()) {
        // The folder is made beforehand, so the row does not depend on the program creating it.
        QVERIFY(QDir(folder.path()).mkdir(shotsFolder));
        environment << "SORVANEL_SCREENSHOT_DIR=" + folder.filePath(shotsFolder);
    }
    const Run r = run(program, {"--offscreen", "--seconds", "0.3"}, folder.path(), environment);
    QCOMPARE(r.status, 0);
    // Offscreen, the screen is 1280 × 1024: the largest panel fits.
    QVERIFY2(r.out.startsWith("resolution 1280: the largest panel that fits the screen"), qPrintable(r.out));
    // The message must give the full path, although the program was started in the folder and
    // picked the name itself.
    const QString written = QDir(folder.path()).absoluteFilePath(shot);
    QVERIFY2(r.out.contains("screenshot written to " + written + "\n"), qPrintable(r.out));
    const QImage image(written);
    QCOMPARE(image.size(), QSize(1280, 1024));
    // At 96 dots per inch a pixel is 15 twips, and 2235 / 15 = 149, the row read here.
    QCOMPARE(image.pixelColor(300, 149), QColor(255, 255, 255));  // the frame's top band at 2235 twips
    // Nothing else is left behind.
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Only the top level is listed, so for "shots/sorvanel.png" the one entry is "shots", and for
    // "sorvanel.png" the file itself. Hidden entries count too, so a temporary file with a dot
    // name would be noticed.
    QCOMPARE(left, QStringList{shot.section('/', 0, 0)});
}

// A run that ends before the cloth's first tick has no frame to write, and says so.
void ProgramTest::framesOfARunShorterThanTheFirstTick() {
    QTemporaryDir folder;
    const QString frames = folder.filePath("frames");
    const Run r = runProgram({"--offscreen", "--seconds", "0", "--frames", frames, "--screenshot", "shot.png"},
                             folder.path());
    QCOMPARE(r.status, 0);
    // endsWith, because this has to be the last thing said, after the line about the screenshot.
    QVERIFY2(r.out.endsWith("no frame written to " + frames + ": the run ended before the first tick\n"),
             qPrintable(r.out));
    // Holds whether the folder was made and left empty or never made at all.
    QVERIFY(QDir(frames).isEmpty());
}

void ProgramTest::framesAndPictureBackground() {
    QTemporaryDir folder;
    const QString frames = folder.filePath("frames"), shot = folder.filePath("p.png");
    const Run r = runProgram({"--offscreen", "--resolution", "800", "--picture-background", "--seconds", "0.55",
                              "--frames", frames, "--screenshot", shot, "--seed", "1"});
    QCOMPARE(r.status, 0);
    // The numbers are padded with zeros, so sorting by name gives the order in which the frames
    // were written.
    const QStringList written = QDir(frames).entryList({"frame-*.png"}, QDir::Files, QDir::Name);
    QVERIFY2(!written.isEmpty() && written.first() == "frame-0001.png", qPrintable(r.out));
    // The count is compared with the files on disk and not with a fixed number, since how many
    // ticks fit into 0.55 seconds depends on the machine.
    QVERIFY(r.out.contains(QString("%1 frames written to %2").arg(written.size()).arg(frames)));
    const QImage first(QDir(frames).filePath(written.first()));
    QCOMPARE(first.size(), QSize(800, 600));
    // The sample background shows where the frame would be drawn otherwise.
    const QImage background(QString(SORVANEL_SAMPLE_TREE) + "/Standard/service_800.bmp");
    QCOMPARE(QImage(shot).pixelColor(400, 87), background.pixelColor(400, 87));
    // Guards the comparison above: if the background were white at this point, a white frame drawn
    // over it would pass as well.
    QVERIFY(background.pixelColor(400, 87) != QColor(255, 255, 255));
    QVERIFY(r.err.isEmpty() || !r.err.contains("error "));
}

void ProgramTest::picturesThatClaimToBeHuge_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<bool>("huge");  // every picture a PNG of 5790 × 5790 in 4 kB, or the sample's
    // Three resolutions, each with and without the huge pictures, make six rows. The sample's rows
    // show that the memory limit and the missing message hold in the ordinary case too.
    for (int resolution : {800, 1024, 1280}) {
        QTest::addRow("%d, the sample's pictures", resolution) << resolution << false;
        QTest::addRow("%d, pictures of 5790 x 5790", resolution) << resolution << true;
    }
}

// The background and all eleven keys' pictures claiming a picture of 128 MB each: the program
// refuses them by their headers, its background is plain, and it stays small.
void ProgramTest::picturesThatClaimToBeHuge() {
    QFETCH(int, resolution);
    QFETCH(bool, huge);
    QTemporaryDir folder;
    const QString tree = copyOfSampleTree(folder);
    // Switches on keys F1 to F10 for machine 1, the one chosen on the command line, and names a
    // picture for each, so that all of them are asked for. Both kinds of row use this file; only
    // the pictures differ.
    QByteArray ini = "[Machine1]\r\n";
    for (int k = 1; k <= 10; ++k) ini += QByteArray("F") + QByteArray::number(k) + "=TRUE\r\n";
    ini += "[Footer]\r\n";
    // For k = 3 the line is "F3=Footer\F03.gif": the key without padding, the picture with two
    // digits. The huge pictures below go under the same padded names.
    for (int k = 1; k <= 10; ++k) ini += QString("F%1=Footer\\F%2.gif\r\n").arg(k).arg(k, 2, 10, QChar('0')).toLatin1();
    write(QDir(tree).filePath("Sorvanel/Sorvanel.ini"), ini);
    if (huge) {
        // One bit a pixel keeps the picture at about 4 MB in the test itself. At four bytes a
        // pixel it is 5790 × 5790 × 4 = 134096400 bytes, just under 128 MiB.
        QImage black(5790, 5790, QImage::Format_Mono);
        black.fill(0);
        QStringList pictures{QString("Standard/service_%1.bmp").arg(resolution), QString("Standard/F_Exit_%1.gif").arg(resolution)};
        for (int k = 1; k <= 10; ++k) pictures << QString("Footer/F%1.gif").arg(k, 2, 10, QChar('0'));
        // The format is given because the names end in .bmp and .gif: left to itself, save() would
        // go by the suffix.
        for (const QString& picture : pictures) QVERIFY(black.save(QDir(tree).filePath(picture), "PNG"));
        // Makes sure that the file is small, so that a large peak could only come from decoding
        // what the header claims.
        QVERIFY(QFileInfo(QDir(tree).filePath(pictures[0])).size() < 8192);
    }
    const Measured r = runMeasured({"--offscreen", "--resolution", QString::number(resolution), "--machine", "1",
                                    "--picture-background", "--tree", tree, "--seconds", "0.5", "--screenshot",
                                    folder.filePath("shot.png")},
                                   folder.path());
    QCOMPARE(r.status, 0);
    // The program names the tree by its resolved path, so the expected text uses the canonical
    // one: the temporary folder may lie behind a link.
    const QString refused = QString("message box: Picture '%1/Standard/service_%2.bmp' can not be loaded !\n")
                                .arg(QDir(tree).canonicalPath()).arg(resolution);
    // Checks both ways: the message has to be there for the huge pictures and must not be there
    // for the sample's.
    QCOMPARE(r.err.contains(refused), huge);
    // 120 MiB are 122880 kB, while one huge picture at four bytes a pixel takes about 130950 kB,
    // so fully decoding a single one breaks the limit. The check for more than 0 catches a run
    // that was not measured.
    QVERIFY2(r.peakKilobytes > 0 && r.peakKilobytes < 120 * 1024, qPrintable(QString("%1 kB").arg(r.peakKilobytes)));
}

void ProgramTest::badInputIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");          // written as bad.json in a fresh folder when given
    QTest::addColumn<QStringList>("environment");  // when given, the whole environment, and no --offscreen
    QTest::addColumn<QString>("says");
    // The folder also holds a FIFO named pipe and a folder named taken.png, and where the screenshot
    // may not go a FIFO, a device, a read-only file and a link to a file outside, each named *.png.
    const QStringList offscreen;
    QTest::newRow("unknown flag") << QStringList{"--wipe-harder"} << QByteArray() << offscreen
                                  << "unknown option --wipe-harder";
    QTest::newRow("resolution") << QStringList{"--resolution", "640"} << QByteArray() << offscreen
                                << "800, 1024 or 1280";
    QTest::newRow("seconds over a day") << QStringList{"--seconds", "3000000"} << QByteArray() << offscreen
                                        << "--seconds is at most 86400 (one day), not 3000000";
    // The value is expected back as it was typed, not as a converted number.
    QTest::newRow("seconds that are no time") << QStringList{"--seconds", "1e300"} << QByteArray() << offscreen
                                              << "--seconds is at most 86400 (one day), not 1e300";
    QTest::newRow("screenshot of a format not written")
        << QStringList{"--screenshot", "x.gif"} << QByteArray() << offscreen
        << "--screenshot writes .png, .jpg, .jpeg or .bmp, not x.gif";
    QTest::newRow("screenshot in a missing folder") << QStringList{"--screenshot", "no-such-folder/x.png"}
                                                    << QByteArray() << offscreen
                                                    << "cannot write the screenshot no-such-folder/x.png";
    QTest::newRow("screenshot onto a folder") << QStringList{"--screenshot", "taken.png"} << QByteArray() << offscreen
                                              << "cannot write the screenshot taken.png";
    QTest::newRow("screenshot onto a FIFO") << QStringList{"--screenshot", "fifo.png"} << QByteArray() << offscreen
                                            << "cannot write the screenshot fifo.png: it is a FIFO";
    QTest::newRow("screenshot onto a device") << QStringList{"--screenshot", "device.png"} << QByteArray() << offscreen
                                              << "cannot write the screenshot device.png: it is a device";
    QTest::newRow("screenshot onto a read-only file")
        << QStringList{"--screenshot", "read-only.png"} << QByteArray() << offscreen
        << "cannot write the screenshot read-only.png: it is read-only";
    QTest::newRow("screenshot onto a link") << QStringList{"--screenshot", "link.png"} << QByteArray() << offscreen
                                            << "cannot write the screenshot link.png: it is a link";
    QTest::newRow("malformed parameters") << QStringList{"--params", "bad.json"}
                                          << QByteArray("{\n  \"parameter<.aufloesung>\": 1024,\n  \"x\": [1]\n}")
                                          << offscreen << "bad.json:3:8: a parameter's value is";
    QTest::newRow("missing parameters file") << QStringList{"--params", "none.json"} << QByteArray() << offscreen
                                             << "none.json: does not exist";
    // Two braces and 1048576 spaces make 1048578 bytes, two over the limit. The text is valid
    // JSON, so its size is the only thing left to object to.
    QTest::newRow("parameters over 1 MiB") << QStringList{"--params", "bad.json"}
                                           << QByteArray("{}") + QByteArray(1024 * 1024, ' ') << offscreen
                                           << "bad.json: is larger than 1 MiB (1048576 bytes)";
    // Reading this device never reaches an end, so the kind of file has to be found out before its
    // contents are read.
    QTest::newRow("parameters from a device") << QStringList{"--params", "/dev/zero"} << QByteArray() << offscreen
                                              << "/dev/zero: is a device, not a regular file";
    // Opening a FIFO for reading normally waits for a writer. Here none ever comes, and a program
    // that waited would give status -1 after a minute.
    QTest::newRow("parameters from a FIFO without writer")
        << QStringList{"--params", "pipe"} << QByteArray() << offscreen << "pipe: is a pipe, not a regular file";
    QTest::newRow("missing tree") << QStringList{"--tree", "no-such-tree"} << QByteArray() << offscreen
                                  << "the tree folder no-such-tree does not exist";
    // The environment column is not empty here, so the program runs without --offscreen and with
    // only these settings besides PATH and the runtime folder.
    QTest::newRow("X display without a server") << QStringList() << QByteArray() << QStringList{"DISPLAY=:79"}
                                                << "cannot open the display \":79\" (xcb); --offscreen runs without one";
    QTest::newRow("xcb without DISPLAY") << QStringList() << QByteArray() << QStringList{"QT_QPA_PLATFORM=xcb"}
                                         << "cannot open the display (xcb, DISPLAY is not set)";
    QTest::newRow("Wayland display without a compositor")
        << QStringList() << QByteArray() << QStringList{"WAYLAND_DISPLAY=sorvanel-none"}
        << "cannot open the display \"sorvanel-none\" (wayland); --offscreen runs without one";
}

// Puts every obstacle into a fresh folder, whichever row is running, starts the program once and
// checks three things: the status, what is said, and that each obstacle is still what it was.
void ProgramTest::badInputIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, environment);
    QFETCH(QString, says);
    QTemporaryDir folder, runtime;
    if (!file.isEmpty()) write(folder.filePath("bad.json"), file);
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600) == 0);
    QVERIFY(QDir(folder.path()).mkdir("taken.png"));
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("fifo.png")).constData(), 0600) == 0);
    // Making a device node usually needs privileges. The result is kept, so that only the row
    // about the device is skipped and the others run without it.
    const bool device = ::mknod(QFile::encodeName(folder.filePath("device.png")).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    if (!device && arguments.contains("device.png")) QSKIP("mknod is not permitted here: no device to write onto");
    write(folder.filePath("read-only.png"), "kept");
    QVERIFY(QFile::setPermissions(folder.filePath("read-only.png"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    write(folder.filePath("outside.png"), "kept");
    // The target is relative, so it is looked up from the folder the link is in and leads to the
    // outside.png written just above.
    QVERIFY(QFile::link("outside.png", folder.filePath("link.png")));
    // An empty environment column means the test's own environment plus --offscreen; otherwise the
    // row's settings decide which platform Qt tries.
    const Run r = environment.isEmpty()
                      ? runProgram(QStringList{"--offscreen"} + arguments, folder.path())
                      : runProgram(arguments, folder.path(), cleanEnvironment(runtime.path(), environment));
    // Status 2 stands for input refused before the run. A run that took place but lost frames ends
    // with 1, see framesThatCannotBeWrittenAreNotCounted().
    QCOMPARE(r.status, 2);
    // One line, and for a usage error a pointer to the options; nothing of what Qt says.
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.first().startsWith("sorvanel: ") && lines.first().contains(says), qPrintable(r.err));
    QVERIFY2(lines.size() == 1 || (lines.size() == 2 && lines[1] == "(sorvanel --help lists the options)"),
             qPrintable(r.err));
    // A refused run says nothing on standard output, not even which resolution it would have used.
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath("sorvanel.png")));
    // Nothing in the way was replaced.
    const auto kind = [&](const char* name) {
        // lstat looks at the entry itself, so a link counts as a link and not as the file it leads
        // to. An entry that has gone gives 0, which matches none of the kinds expected below.
        struct stat st{};
        return ::lstat(QFile::encodeName(folder.filePath(name)).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    QCOMPARE(kind("fifo.png"), mode_t(S_IFIFO));
    if (device) QCOMPARE(kind("device.png"), mode_t(S_IFCHR));
    QCOMPARE(kind("link.png"), mode_t(S_IFLNK));
    // The link still being there is not enough: writing through it would have changed this file.
    QCOMPARE(read(folder.filePath("outside.png")), QByteArray("kept"));
    QCOMPARE(read(folder.filePath("read-only.png")), QByteArray("kept"));
}

// The first bytes tell the format, whatever the name claims. The upper-case row shows that the
// case of the suffix does not matter.
void ProgramTest::screenshotHasTheFormatOfItsSuffix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png") << "shot.png" << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("JPG") << "shot.JPG" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("jpeg") << "shot.jpeg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("bmp") << "shot.bmp" << QByteArray("BM");
}

void ProgramTest::screenshotHasTheFormatOfItsSuffix() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir folder;
    const Run r = runProgram({"--offscreen", "--resolution", "1024", "--seconds", "0.1", "--screenshot", name}, folder.path());
    QCOMPARE(r.status, 0);
    QFile shot(folder.filePath(name));
    QVERIFY(shot.open(QIODevice::ReadOnly));
    // Reads only as many bytes as the row gives, three for a JPEG and eight for a PNG.
    QCOMPARE(shot.read(start.size()), start);
    // Decoding the file shows that a whole picture follows the right first bytes.
    QCOMPARE(QImage(folder.filePath(name)).size(), QSize(1024, 768));
}

// Two kinds of trouble: something standing in the way of the first frame alone, after which later
// frames still succeed, and a limit on file size that hits every frame.
void ProgramTest::framesThatCannotBeWrittenAreNotCounted_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("inTheWay");        // what stands where the first frame goes, if anything
    QTest::addColumn<int>("fileSizeLimitKiB");    // every file is cut off there; 0 for no limit
    QTest::addColumn<bool>("sigxfszIgnored");     // by the shell that starts the program
    QTest::addColumn<QString>("reason");          // why the first frame could not be written
    const QString sorvanel = SORVANEL_PROGRAM;
    QTest::newRow("a folder where the first frame goes") << sorvanel << "folder" << 0 << false << "it is a folder";
    QTest::newRow("a link to a file outside where the first frame goes")
        << sorvanel << "link" << 0 << false << "it is a link";
    QTest::newRow("a FIFO where the first frame goes") << sorvanel << "FIFO" << 0 << false << "it is a FIFO";
    QTest::newRow("a device where the first frame goes") << sorvanel << "device" << 0 << false << "it is a device";
    QTest::newRow("a read-only file where the first frame goes")
        << sorvanel << "read-only file" << 0 << false << "it is read-only";
    // Frames are about 75 KiB: each one is cut off half way.
    QTest::newRow("files cut off at 32 KiB") << sorvanel << "" << 32 << true << "File too large";
    // The default action of SIGXFSZ ends the process. This row still expects an ordinary exit and
    // a reason for each frame, so the program itself has to survive the signal.
    QTest::newRow("files cut off at 32 KiB, SIGXFSZ at its default") << sorvanel << "" << 32 << false << "File too large";
#ifdef SORVANEL_QUICK
    QTest::newRow("sorvanel-quick: a link to a file outside where the first frame goes")
        << QString(SORVANEL_QUICK) << "link" << 0 << false << "it is a link";
    QTest::newRow("sorvanel-quick: files cut off at 32 KiB, SIGXFSZ at its default")
        << QString(SORVANEL_QUICK) << "" << 32 << false << "File too large";
#endif
}

void ProgramTest::framesThatCannotBeWrittenAreNotCounted() {
    QFETCH(QString, program);
    QFETCH(QString, inTheWay);
    QFETCH(int, fileSizeLimitKiB);
    QFETCH(bool, sigxfszIgnored);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QDir frames(folder.filePath("frames"));
    QVERIFY(QDir().mkpath(frames.path()));
    const QString first = frames.filePath("frame-0001.png"), outside = folder.filePath("outside.png");
    // The path in the form the system calls below take.
    const QByteArray first8 = QFile::encodeName(first);
    write(outside, "not a frame");
    if (inTheWay == "folder") QVERIFY(QDir().mkpath(first));
    if (inTheWay == "link") QVERIFY(QFile::link(outside, first));
    if (inTheWay == "FIFO") QCOMPARE(::mkfifo(first8.constData(), 0644), 0);
    if (inTheWay == "device" && ::mknod(first8.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        QSKIP("mknod is not permitted here: no device to put in the way");
    if (inTheWay == "read-only file") {
        write(first, "not a frame");
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // Type, permissions and inode of what is in the way, taken before the run and compared
    // afterwards; left at zero and not used when nothing is there.
    struct stat before{};
    if (!inTheWay.isEmpty()) QCOMPARE(::lstat(first8.constData(), &before), 0);
    // A screenshot that is there already is replaced, keeping its permissions.
    write(folder.filePath("shot.png"), "an old screenshot");
    // Read and write for the owner and read for the group, nothing for others: a freshly made file
    // would usually have other permissions, so losing these shows.
    QVERIFY(QFile::setPermissions(folder.filePath("shot.png"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    // For a file limit the shell sets it and then replaces itself by the program through exec, so
    // the status is the program's own. After -c and the script the next word becomes $0, the
    // program, and the rest become $@, its arguments. ulimit -f counts blocks of 512 bytes, so 32
    // KiB are given as 64.
    const QStringList arguments{"--offscreen", "--seconds", "0.8", "--frames", frames.path(), "--screenshot", "shot.png"};
    // An ignored SIGXFSZ stays ignored across exec.
    const Run r = fileSizeLimitKiB ? run("/bin/sh",
                                         QStringList{"-c", QString("%1ulimit -f %2; exec \"$0\" \"$@\"")
                                                               .arg(sigxfszIgnored ? "trap '' XFSZ; " : "")
                                                               .arg(fileSizeLimitKiB * 2),
                                                     program} + arguments,
                                         folder.path())
                                   : run(program, arguments, folder.path());
    // The run goes on to its end in spite of the lost frames, but must not report success.
    QCOMPARE(r.status, 1);

    // What is left is whole pictures only: each PNG ends with its IEND chunk.
    int whole = 0;
    // Hidden and System make the list include dot files, FIFOs and devices too, so a half-written
    // temporary file left behind would be found here.
    for (const QFileInfo& f : frames.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // What stood in the way is not a frame of this run and is checked separately below. With a
        // size limit nothing stands there, so no file is passed over.
        if (f.filePath() == first && !inTheWay.isEmpty()) continue;
        QFile png(f.filePath());
        QVERIFY(png.open(QIODevice::ReadOnly));
        // The eight bytes are the chunk's name and its checksum, which is the same in every PNG
        // because this chunk is empty. A file cut off anywhere lacks them.
        QVERIFY2(png.readAll().endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)), qPrintable(f.fileName()));
        // A leftover under a temporary name fails here even if its contents are complete.
        QVERIFY(f.fileName().startsWith("frame-"));
        ++whole;
    }
    // Each frame is larger than the limit, so none may remain. Without a limit only the first
    // frame is blocked, and the later ones have to be there.
    if (fileSizeLimitKiB) QCOMPARE(whole, 0);
    else QVERIFY(whole > 0);
    // What was in the way is as it was, and so is the file a link led to.
    if (!inTheWay.isEmpty()) {
        struct stat after{};
        QCOMPARE(::lstat(first8.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        // The same inode shows that the entry was not removed and made again, or replaced by a
        // rename, even if its mode looks the same.
        QCOMPARE(after.st_ino, before.st_ino);
        if (inTheWay == "read-only file") QCOMPARE(read(first), QByteArray("not a frame"));
    }
    QCOMPARE(read(outside), QByteArray("not a frame"));
    if (!fileSizeLimitKiB) {
        QCOMPARE(QImage(folder.filePath("shot.png")).size(), QSize(1280, 1024));
        // The User flags describe what the user running the test may do. That user owns the file,
        // so they repeat the owner's read and write, which were set above.
        QCOMPARE(QFile::permissions(folder.filePath("shot.png")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    }

    const QString name = QFileInfo(program).fileName();
    // The number told must equal the whole files found on disk. The ending follows it: "0 frames",
    // "1 frame", "2 frames".
    QVERIFY2(r.out.contains(QString("%1 frame%2 written to %3\n").arg(whole).arg(whole == 1 ? "" : "s").arg(frames.path())),
             qPrintable(r.out));
    // The prefix is the name of the program that ran, so sorvanel-quick has to report under its
    // own name and not as sorvanel.
    QVERIFY2(r.err.contains(name + ": cannot write the picture " + first + ": " + reason + "\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains(QRegularExpression(" of \\d+ frames could not be written")), qPrintable(r.err));
    // Each picture not written says why, and nothing else is told of it.
    for (const QString& line : r.err.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(line.contains(QRegularExpression("^" + name + ": (cannot write the picture [^ ]+: .|\\d+ of \\d+ frames could not be written$)")),
                 qPrintable(r.err));
}

// A picture that libpng warns about as it reads it (an ancillary chunk with a bad checksum) is
// shown, and the warning stays off standard error.
void ProgramTest::libpngKeepsQuiet() {
    QTemporaryDir folder;
    const QString tree = copyOfSampleTree(folder);
    QImage grey(1024, 768, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    // Makes Qt write a text chunk, which a reader can do without: damage there is worth a warning,
    // while damage to the pixel data would spoil the picture.
    grey.setText("Comment", "grey");
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && grey.save(&buffer, "PNG"));
    const qsizetype text = png.indexOf("tEXt");
    // Rules out -1 for a chunk not found, and makes sure that the four bytes of its length lie
    // before the name.
    QVERIFY(text > 4);
    // A PNG chunk is four bytes of length, high byte first, four of name, the data, then four of
    // checksum. "Comment", a zero byte and "grey" are 12 bytes of data, so the checksum starts 4 +
    // 12 = 16 bytes after the name does.
    const qsizetype crc = text + 4 + qFromBigEndian<quint32>(png.constData() + text - 4);
    // Flipping one bit is enough to make the checksum wrong, and the file keeps its length and
    // layout.
    png[crc] = char(png[crc] ^ 1);
    write(QDir(tree).filePath("Standard/service_1024.bmp"), png);
    const Run r = runProgram({"--offscreen", "--tree", tree, "--resolution", "1024", "--picture-background", "--seconds",
                              "0.3", "--screenshot", "shot.png"},
                             folder.path());
    QCOMPARE(r.status, 0);
    QVERIFY2(!r.err.contains("libpng"), qPrintable(r.err));
    // The grey shows that the picture was drawn; a program that kept quiet by refusing it would
    // fail here.
    QCOMPARE(QImage(folder.filePath("shot.png")).pixelColor(400, 87), QColor(128, 128, 128));
}

void ProgramTest::windowRunEndsAtItsTimeWithAMessageBoxOpen() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) QSKIP("Xvfb is not installed: no X server to show a window on");
    QProcess server;
    // -displayfd picks a free display and names it once the server takes connections.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted());
    // The name may come in pieces, so reading goes on until the line is complete, each time
    // waiting up to 20 seconds for more.
    QString display;
    while (!display.endsWith('\n') && server.waitForReadyRead(20000)) display += server.readAllStandardOutput();
    QVERIFY2(display.endsWith('\n'), "Xvfb did not name its display");

    // The missing background picture makes the panel show a modal message box while
    // it starts, which nobody presses OK on.
    QTemporaryDir folder;
    const QString tree = folder.filePath("tree");
    const QDir sample(SORVANEL_SAMPLE_TREE);
    // Copied file by file and not with copyOfSampleTree(), so that the one picture can be left
    // out.
    for (QDirIterator it(sample.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString name = sample.relativeFilePath(it.next());
        if (name == "Standard/service_1024.bmp") continue;
        // QFile::copy does not make missing folders, so the file's folder is made first.
        QVERIFY(QDir().mkpath(QFileInfo(tree + "/" + name).path()));
        QVERIFY(QFile::copy(sample.filePath(name), tree + "/" + name));
    }
    // Without XDG_RUNTIME_DIR Qt complains of it in a window as offscreen; that is filtered.
    const Run r = runProgram({"--tree", tree, "--resolution", "1024", "--picture-background", "--seconds", "1", "--screenshot", "shot.png"},
                             folder.path(),
                             {"PATH=" + qEnvironmentVariable("PATH"), "DISPLAY=:" + display.trimmed(), "QT_QPA_PLATFORM=xcb"},
                             30000);
    // Stopped before the checks, because a check that fails leaves the function at once.
    server.terminate();
    server.waitForFinished();
    QCOMPARE(r.status, 0);
    // The clock ended the run although the modal box was still waiting for its button.
    QVERIFY2(r.out.startsWith("ran for 1 seconds\n"), qPrintable(r.out));
    // In a window the box is shown on the screen, so it is not written here as a "message box: "
    // line, as it is offscreen.
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(QImage(folder.filePath("shot.png")).size(), QSize(1024, 768));
}

void ProgramTest::reportsGoToStandardError() {
    QTemporaryDir folder;
    // The machine has to be a number, so "abc" raises the type mismatch expected below. The run
    // goes on after it and still ends with status 0.
    write(folder.filePath("p.json"), R"({"Ch-1.intern<.aktuelle_maschine>": "abc"})");
    const Run r = runProgram({"--offscreen", "--params", "p.json", "--seconds", "0.1"}, folder.path());
    QCOMPARE(r.status, 0);
    const QString line = "error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)\n";
    QVERIFY2(r.err.contains(line), qPrintable(r.err));
}

// sorvanel-quick's panel runs on the program's own host, as sorvanel's does: the host's report
// line, its warning under the program's name, a box nobody can close told as sorvanel tells it.
void ProgramTest::quickRunsOnTheProgramsHost() {
#ifndef SORVANEL_QUICK
    QSKIP("sorvanel-quick is not built (Debian package qt6-declarative-dev)");
#else
    QTemporaryDir folder;
    const QString tree = folder.filePath("tree");
    // An empty tree: it has neither the background picture nor the language table, which gives two
    // of the three expected lines. The third comes from the parameter.
    QVERIFY(QDir().mkpath(tree));
    write(folder.filePath("p.json"), R"({"Ch-1.intern<.aktuelle_maschine>": "abc"})");
    const Run r = run(SORVANEL_QUICK,
                      {"--offscreen", "--tree", tree, "--picture-background", "--params", "p.json", "--seconds", "0.3"},
                      folder.path());
    QCOMPARE(r.status, 0);
    const QString root = QDir(tree).canonicalPath();
    QStringList said = r.err.split('\n', Qt::SkipEmptyParts);
    // Only the set of lines matters, not which part of the start speaks first. The expected list
    // below is therefore written in sorted order.
    said.sort();
    // No resolution is given, so the largest that fits the offscreen screen is taken, and the
    // missing picture is the one for 1280.
    const QStringList expected{
        "error 13 \"Type mismatch\" from Sorvanel in UserControl_Initialize (first report)",
        "message box: Picture '" + root + "/standard/service_1280.bmp' can not be loaded !",
        "sorvanel-quick: no language table " + root + "/Language/Sorvanel.lang: \"@Sorvanel.0\" is shown as it is",
    };
    // Compares the complete output: a line too many, or one told twice, fails as well.
    QCOMPARE(said, expected);
#endif
}

void ProgramTest::headingLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("table");  // the sample's, one with English only, none
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("warning");  // %1 stands for the table's full name
    QTest::newRow("a language the table has") << "de" << "sample" << "Bildschirmreinigung" << "";
    // A language without the text falls back to English, and the warning names both the language
    // asked for and the one shown.
    QTest::newRow("a language the table lacks")
        << "xx" << "sample" << "Screen cleaning"
        << "sorvanel: language \"xx\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    QTest::newRow("a table without the language's section")
        << "de" << "English only" << "Screen cleaning"
        << "sorvanel: language \"de\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    // Without a table there is nothing to fall back on, so the key itself appears on the panel.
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
    // Replaces the copied table, so the section for "de" is gone while the English text stays.
    if (table == "English only") write(tableFile, "[en]\r\n0=Screen cleaning\r\n");
    if (table == "none") QVERIFY(QFile::remove(tableFile));
    std::ostringstream out, err;
    CommandLine c;
    c.tree = tree.toStdString();
    c.language = language.toStdString();
    c.resolution = 1024;
    c.seconds = 0.1;
    c.screenshot = folder.filePath("shot.png").toStdString();
    auto host = makeHost(c, SORVANEL_PROGRAM, out, err);
    QString shown, shownAgain;
    const int status = showPanel(*host, c, out, err, qt::PanelOptions{false}, [&](PanelWindow& window) {
        qt::PanelWidget& panel = window.panel();
        // Read before anything is assigned: this is the text from the panel's own start.
        shown = panel.heading().text();
        ElementModel& model = panel.model({ElementName::Überschrift});
        // The other text in between makes the next assignment a real change, so the key has to be
        // looked up a second time.
        model.assign(Member::IndexString, -1, std::string("Plain"));
        model.assign(Member::IndexString, -1, std::string("@Sorvanel.0"));
        shownAgain = panel.heading().text();
    });
    QCOMPARE(status, 0);
    QCOMPARE(shown, heading);
    QCOMPARE(shownAgain, heading);
    // Only the tree is resolved, since std::filesystem::canonical throws for a path that does not
    // exist and one row has no table.
    const QString canonical = QString::fromStdString(
        (std::filesystem::canonical(tree.toStdString()) / "Language" / "Sorvanel.lang").string());
    // The whole list is compared, so a warning repeated at the second look-up fails, and so does
    // one in the row where the table has the text.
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
    // sorvanel-trace takes its settings from this scenario, with the same resolution and the same
    // 300 milliseconds that the other program gets as options. Its tree is a relative path, so
    // both runs start in the folder.
    write(folder.filePath("show.scenario"), "param parameter<.aufloesung> = 1024\n"
                                            "param Ch-1.intern<.aktuelle_maschine> = 3\n"
                                            "tree tree\ncreate\nshow\nwait 300\ndump\n");
    const QStringList arguments = program == SORVANEL_TRACE
                                      ? QStringList{"show.scenario"}
                                      : QStringList{"--offscreen", "--resolution", "1024", "--seconds", "0.3", "--tree", tree};
    const QStringList files{QDir(tree).filePath("Sorvanel/Sorvanel.ini"), QDir(tree).filePath("Language/Sorvanel.lang")};
    for (const QString& file : files) QVERIFY(QFile::remove(file));
    // The reference: a run with both files simply missing. The run with FIFOs has to match it in
    // status, output and errors.
    const Run without = run(program, arguments, folder.path());
    QCOMPARE(without.status, 0);
    // Takes the names just freed by removing the files; mkfifo fails where something already
    // exists.
    for (const QString& file : files) QCOMPARE(::mkfifo(file.toLocal8Bit().constData(), 0644), 0);
    const Run withFifos = run(program, arguments, folder.path());
    // run() gives -1 when its limit of 60 seconds is over, so a program stuck opening a FIFO fails
    // with this message.
    QVERIFY2(withFifos.status != -1, "still running after a minute");
    QCOMPARE(withFifos.status, without.status);
    QCOMPARE(withFifos.out, without.out);
    QCOMPARE(withFifos.err, without.err);
    // ... which is that of a tree without the two files.
    if (program == SORVANEL_TRACE) {
        // The dump shows that no line of an INI file was read.
        QVERIFY2(without.out.contains("\"IniStore\":{\"LineCount\":0,"), qPrintable(without.out));
    } else {
        QVERIFY2(without.out.startsWith("ran for 0.3 seconds\n"), qPrintable(without.out));
        QVERIFY2(without.err.contains("sorvanel: no language table "), qPrintable(without.err));
    }
}

// Supplies main() with the application object the in-process tests need, and runs each test once
// for each row of the function named like it with _data.
QTEST_MAIN(ProgramTest)
