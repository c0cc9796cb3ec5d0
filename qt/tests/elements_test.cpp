// The outside controls' stand-ins and the platform's message box.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "elements_test.h"
#include "qt/elements/footer_bar.h"
#include "qt/elements/heading.h"
#include "stand_in_rows.h"
#include "test_host.h"

using namespace sorvanel;
using namespace sorvanel::qt;
using namespace sorvanel::qt::test;

namespace {

constexpr ElementId Überschrift{ElementName::Überschrift};
constexpr ElementId Footer{ElementName::Fußzeile};
constexpr ElementId Cloth{ElementName::Lappen};
constexpr ElementId CountdownLabel{ElementName::Countdown};

// The columns that hold dark text pixels.
QRect ink(QWidget& w) {
    // The grab paints the widget into a picture of its own, so each call adds a paint to whatever
    // counts paints.
    const QImage img = w.grab().toImage();
    // Starts as a null rectangle, which the union below replaces with the first dark pixel. Where
    // no pixel is dark it stays empty, and callers test for that with isEmpty().
    QRect r;
    // A pixel counts as ink below a grey value of 64, so the key face of 0xc0, grey 192, stays
    // out, and so do the paler edge pixels of smoothed letters. The result is one box round all
    // the ink, not one per letter.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 64) r |= QRect(x, y, 1, 1);
    return r;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sees the widget's events before the widget does. Qt drops it when the counter is
    // destroyed.
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 for a paint event and 0 for any other.
        count += e->type() == QEvent::Paint;
        // False passes the event on; true would swallow it and the widget would not paint.
        return false;
    }
};

// Counts exact matches only, alpha included, so a blended edge pixel does not count. QRect's
// right() and bottom() are the last column and row inside it, hence the <= in both loops.
int pixelsOf(const QImage& img, const QRect& r, QColor colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
}

}  // namespace

// Qt Test runs this once before the other slots, so the simulated touch screen is there for every
// test that sends a finger's events.
void ElementsTest::initTestCase() { touch_ = QTest::createTouchDevice(); }

// Each row names a kind of tree, which headingText builds, and the one warning the host must get,
// or none where the column is empty.
void ElementsTest::headingText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("tree");  // the sample tree, one whose table has English only, one without a table, none
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warned");  // %1 stands for the table's full name
    QTest::newRow("German") << "de" << "sample" << "Bildschirmreinigung" << "";
    QTest::newRow("French") << "fr" << "sample" << QString::fromUtf8("Nettoyage de l'écran") << "";
    QTest::newRow("a language the table lacks")
        << "xx" << "sample" << "Screen cleaning"
        << "language \"xx\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    QTest::newRow("a table without the language's section")
        << "de" << "English only" << "Screen cleaning"
        << "language \"de\" has no text for \"@Sorvanel.0\" in %1: it is shown in en";
    QTest::newRow("a tree without the table")
        << "en" << "no table" << "@Sorvanel.0" << "no language table %1: \"@Sorvanel.0\" is shown as it is";
    QTest::newRow("a host that resolves nothing")
        << "en" << "none" << "@Sorvanel.0" << "no language table Language\\Sorvanel.lang: \"@Sorvanel.0\" is shown as it is";
    QTest::newRow("the language's entry of 50 MB")
        << "de" << "huge entry" << "Screen cleaning"
        << "language \"de\" has no text for \"@Sorvanel.0\" in %1 (its line is over 4096 bytes): it is shown in en";
    // The line is "0=" and 4095 letters, 4097 bytes against the limit of 4096. English is what
    // other languages fall back to, so here nothing is left but the index string itself.
    QTest::newRow("an English entry one byte too long")
        << "en" << "long entry" << "@Sorvanel.0"
        << "language \"en\" has no text for \"@Sorvanel.0\" in %1 (its line is over 4096 bytes): it is shown as it is";
}

void ElementsTest::headingText() {
    QFETCH(QString, language);
    QFETCH(QString, tree);
    QFETCH(QString, expected);
    QFETCH(QString, warned);
    // Declared before the process, so that the folder is removed only after the process using it
    // has been destroyed.
    QTemporaryDir folder;
    // Stays empty for the row "none", which gives the host no tree at all; "no table" gets a tree
    // over an empty folder instead.
    std::optional<FileTree> files;
    if (tree == "sample") files.emplace(SORVANEL_SAMPLE_TREE);
    if (tree == "English only") {
        QVERIFY(QDir(folder.path()).mkpath("Language"));
        QFile table(folder.filePath("Language/Sorvanel.lang"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("[en]\r\n0=Screen cleaning\r\n");
    }
    if (tree == "huge entry" || tree == "long entry") {
        QVERIFY(QDir(folder.path()).mkpath("Language"));
        QFile table(folder.filePath("Language/Sorvanel.lang"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        // 50 << 20 is 52,428,800 bytes on one line. The English section comes after it, so the
        // reader has to get past the long line to find the text it falls back to.
        if (tree == "huge entry") table.write("[de]\r\n0=" + QByteArray(50 << 20, 'x') + "\r\n[en]\r\n0=Screen cleaning\r\n");
        else table.write("[en]\r\n0=" + QByteArray(4095, 'x') + "\r\n");
    }
    if (tree != "sample" && tree != "none") files.emplace(folder.path().toStdString());
    // Has to be read before the next line moves the tree away. Without a tree it is empty, and
    // that row's warning holds no %1 to fill.
    const QString table = files ? QString::fromStdString(files->resolve("Language\\Sorvanel.lang")) : QString();
    Process p(at(1024), std::move(files), language.toStdString());
    PanelWidget& w = p.create();
    const std::vector<std::string> warnings =
        warned.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{warned.arg(table).toStdString()};
    // Compares the whole list, so a second or repeated warning fails the row as much as a missing
    // one.
    QCOMPARE(p.host.warnings, warnings);
    QCOMPARE(w.heading().text(), expected);
    // The ink is this text where it must stand: its width, centred in the label.
    Heading& label = w.heading();
    // The expected place is measured from the expected text with the label's own font and
    // alignment, inside its rectangle less 4 pixels on the left and right.
    const QRect box = QFontMetrics(label.textFont(), &label)
                          .boundingRect(label.rect().adjusted(4, 0, -4, 0), static_cast<int>(label.textAlignment()), expected);
    const QRect text = ink(label);
    QVERIFY(!text.isEmpty());
    // Letters may reach up to 2 pixels past the measured box on each side.
    QVERIFY2(box.adjusted(-2, -2, 2, 2).contains(text),
             qPrintable(QString("ink %1,%2 %3x%4 outside %5,%6 %7x%8")
                            .arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())
                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    // The ink must fill at least 80% of the measured width, 400 of 500 pixels for example, so a
    // text cut short or a shorter one fails although it lies inside the box.
    QVERIFY2(text.width() >= box.width() * 8 / 10, qPrintable(QString("%1 of %2").arg(text.width()).arg(box.width())));
    QVERIFY(qAbs(text.center().x() - label.width() / 2) <= 3);
}

void ElementsTest::headingLaidOutOnlyWhenItChanges_data() {
    QTest::addColumn<QString>("change");
    // How many layouts the change may add to the one made when the heading was first shown.
    QTest::addColumn<int>("layouts");  // more than before
    QTest::newRow("the cloth passes over it") << "cloth" << 0;
    QTest::newRow("its size") << "width" << 0;
    QTest::newRow("its alignment") << "alignment 1" << 0;
    QTest::newRow("the same index string again") << "index @Sorvanel.0" << 0;
    QTest::newRow("its text") << "index Plain" << 1;
    QTest::newRow("its font") << "font class 15LSU" << 1;
    // Alignments 3 to 5 run right to left and 0 to 2 left to right, so 5 turns the direction,
    // while 1 above only moves the text to another side.
    QTest::newRow("its direction") << "alignment 5" << 1;
}

// The heading is painted whenever something passes over it, but laid out only for a new
// text, font or direction.
void ElementsTest::headingLaidOutOnlyWhenItChanges() {
    QFETCH(QString, change);
    QFETCH(int, layouts);
    Process p(at(1024), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    Heading& label = w.heading();
    PaintCounter paints(label);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Paints arrive through the event loop, so the first is waited for before anything is counted.
    QTRY_VERIFY(paints.count > 0);
    // However many paints showing the window took, they share a single layout.
    QCOMPARE(label.layouts(), 1);
    const int paintsBefore = paints.count;
    ElementModel& heading = w.model(Überschrift);
    if (change == "cloth") {
        // Across the heading in steps of the cloth's size, as the animation moves it.
        ElementModel& cloth = w.model(Cloth);
        // The index -1 goes with members that an element has once; those of a footer key, such as
        // TasteVisible, take the key's number there.
        cloth.assign(Member::Top, -1, heading.top() - 1000.0f);
        cloth.assign(Member::Visible, -1, true);
        for (float left = 0; left < heading.width(); left += cloth.width()) {
            cloth.assign(Member::Left, -1, left);
            // Lets the event loop paint this step. Without the wait the moves could be merged into
            // a single repaint.
            QTest::qWait(5);
        }
    } else if (change == "width") {
        heading.assign(Member::Width, -1, heading.width() / 2);
    } else if (change.startsWith("alignment ")) {
        // "alignment " is 10 characters long, so "alignment 5" leaves "5". The branches below cut
        // off 6 and 11 characters in the same way.
        heading.assign(Member::Alignment, -1, std::int16_t(change.mid(10).toInt()));
    } else if (change.startsWith("index ")) {
        heading.assign(Member::IndexString, -1, change.mid(6).toStdString());
    } else if (change.startsWith("font class ")) {
        heading.assign(Member::FontClass, -1, change.mid(11).toStdString());
    }
    // The cloth's passage must cause at least 4 more paints and any other change at least 1, even
    // the same index string assigned again. Otherwise an unchanged layout count would prove
    // nothing.
    QTRY_VERIFY(paints.count > paintsBefore + (change == "cloth" ? 3 : 0));
    QCOMPARE(label.layouts(), 1 + layouts);
    // Comes after both counts, since taking the ink paints the label once more.
    QVERIFY(!ink(label).isEmpty());
}

// Right to left mirrors the sides: 3, a left alignment, puts the text at the right edge and 4 puts
// it at the left, while the centre stays where it is.
void ElementsTest::headingAlignment_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("0 left") << 0 << "left" << false;
    QTest::newRow("1 right") << 1 << "right" << false;
    QTest::newRow("2 centre") << 2 << "centre" << false;
    QTest::newRow("3 left, right to left") << 3 << "right" << true;
    QTest::newRow("4 right, right to left") << 4 << "left" << true;
    QTest::newRow("5 centre, right to left") << 5 << "centre" << true;
}

void ElementsTest::headingAlignment() {
    QFETCH(int, alignment);
    QFETCH(QString, side);
    QFETCH(bool, rightToLeft);
    Process p(at(800), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    w.model(Überschrift).assign(Member::Alignment, -1, std::int16_t(alignment));
    const QRect text = ink(w.heading());
    QVERIFY(!text.isEmpty());
    const int width = w.heading().width();
    // The ink must begin within 12 pixels of the edge. For the right side below, a label 800 wide
    // needs ink in column 789 or beyond, its last column being 799.
    if (side == "left") QVERIFY2(text.left() < 12, qPrintable(QString::number(text.left())));
    if (side == "right") QVERIFY2(text.right() > width - 12, qPrintable(QString::number(text.right())));
    if (side == "centre") QVERIFY(qAbs(text.center().x() - width / 2) <= 3);
    QCOMPARE(w.heading().layoutDirection() == Qt::RightToLeft, rightToLeft);
}

void ElementsTest::headingInArabic() {
    auto parameters = at(1024);
    // Set before the process is made from the parameters. The language "ar" is given separately
    // and picks the text.
    parameters[param::Arabic] = Boolean{true};
    Process p(parameters, FileTree(SORVANEL_SAMPLE_TREE), "ar");
    PanelWidget& w = p.create();
    // The test assigns no alignment here: 5, centred and right to left, has to come from the
    // panel's own start-up.
    QCOMPARE(w.model(Überschrift).alignment(), std::int16_t{5});
    QCOMPARE(w.heading().text(), QString::fromUtf8("تنظيف الشاشة"));
    QVERIFY(w.heading().rightToLeft());
    QVERIFY(qAbs(ink(w.heading()).center().x() - 512) <= 3);
}

void ElementsTest::headingFontClass() {
    Process p(at(1024), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    QCOMPARE(w.model(Überschrift).fontClass(), std::string("19LSU"));
    const QFont font = w.heading().textFont();
    QCOMPARE(font.pixelSize(), 25);  // 19 points, 25.33 pixels
    QVERIFY(font.bold());
    QCOMPARE(font.families().value(0), QString("Lucida Sans Unicode"));
    // Where Lucida Sans Unicode is not installed, a close family stands in.
    const QStringList close{"Lucida Sans Unicode", "Lucida Sans", "Lucida Grande", "DejaVu Sans", "Liberation Sans"};
    // QFont holds only the family asked for; QFontInfo tells which one is really used on this
    // machine.
    QVERIFY2(close.contains(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
}

void ElementsTest::headingAsOnEveryScreen_data() { addHeadingRows(); }

// The heading's text, its side and its direction as every screen has them (hosts/heading.h).
void ElementsTest::headingAsOnEveryScreen() {
    const HeadingRow row = headingRow();
    // The row's own condition is checked first, before a panel is made for it.
    QVERIFY(row.rule());
    Process p(at(1024), FileTree(SORVANEL_SAMPLE_TREE), row.language.language);
    PanelWidget& w = p.create();
    w.model(Überschrift).assign(Member::Alignment, -1, row.place.alignment);
    Heading& label = w.heading();
    QCOMPARE(label.text(), row.text());
    // Empty where the ink is as the row says; otherwise the text tells what is wrong and becomes
    // the failure message.
    const QString misplaced = misplacedInk(label.grab().toImage(), label.rect(), row);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    // The text is laid out, and drawn, in the label's direction.
    QCOMPARE(label.layoutDirection() == Qt::RightToLeft, row.place.rightToLeft);
}

void ElementsTest::footerKeysShown_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("machine");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("machine 3 at 1024") << 1024 << 3 << QList<int>{2, 5, 11};
    QTest::newRow("machine 1 at 800") << 800 << 1 << QList<int>{1, 2, 3, 4, 9, 10, 11};
    QTest::newRow("machine 9 has no section") << 1280 << 9 << QList<int>{11};
}

void ElementsTest::footerKeysShown() {
    QFETCH(int, resolution);
    QFETCH(int, machine);
    QFETCH(QList<int>, shown);
    Process p(at(resolution, false, machine), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // RGB32 makes every pixel opaque, so a comparison with an opaque colour cannot fail over
    // alpha.
    const QImage bar = w.footer().grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int k = 1; k <= 11; ++k) {
        const QRect key = w.footer().keyRect(k);
        const int face = pixelsOf(bar, key, QColor(0xc0, 0xc0, 0xc0));
        if (shown.contains(k)) {
            // More than a quarter of the key must be plain face colour, which leaves room for the
            // picture: a key of 80 x 70 has 5600 pixels and needs over 1400.
            QVERIFY2(face > key.width() * key.height() / 4, qPrintable(QString("key %1").arg(k)));
            QVERIFY2(!w.footer().picture(k).isNull(), qPrintable(QString("key %1").arg(k)));
        } else {
            // Not one pixel of the face colour may lie where a hidden key would be.
            QVERIFY2(face == 0, qPrintable(QString("key %1").arg(k)));
        }
    }
    // The exit key's picture is the one made for the resolution.
    const QSize exitPicture = resolution == 800 ? QSize(60, 50) : resolution == 1024 ? QSize(77, 64) : QSize(96, 80);
    QCOMPARE(w.footer().picture(11).size(), exitPicture);
}

void ElementsTest::footerKeyEvents() {
    TestHost host;
    host.tree.emplace(SORVANEL_SAMPLE_TREE);
    ElementModel model(settingsOf({ElementName::Fußzeile}));
    // The bar stands alone here, without a panel, so the test fills the model, sets the size and
    // tells the bar of each key's change itself.
    FooterBar bar(model, host, nullptr);
    bar.resize(1024, 81);
    for (int k : {4, 5, 11}) model.assign(Member::TasteVisible, k, true);
    model.assign(Member::TastePicture, 4, "Footer\\F04.gif");
    model.assign(Member::TastePicture, 5, "Footer\\no such picture.gif");
    for (int k = 1; k <= 11; ++k) bar.keyChanged(k);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QStringList events;
    // Set only after the bar is shown, so the list holds nothing from the setting up.
    bar.keyDown = [&](std::int16_t k) { events << QString("down %1").arg(k); };
    bar.keyUp = [&](std::int16_t k) { events << QString("up %1").arg(k); };

    QVERIFY(!bar.picture(4).isNull());
    QVERIFY(bar.picture(5).isNull());  // shows its number instead
    QVERIFY(!ink(bar).intersected(bar.keyRect(5)).isEmpty());

    // A key that is not shown cannot be pressed; a key lets go where the mouse is released.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.keyRect(3).center());
    QTest::mousePress(&bar, Qt::LeftButton, {}, bar.keyRect(4).center());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.keyRect(5).center());
    // The click on key 3 leaves no entry, and the release over key 5 is reported for key 4, where
    // the press began.
    QCOMPARE(events, QStringList({"down 4", "up 4"}));

    // Held by a finger and the mouse together, key 11 goes up when the last lets go.
    events.clear();
    const QPoint exitKey = bar.keyRect(11).center();
    // The touch sequence is a temporary that sends its event when it is destroyed, at the end of
    // this statement, so the finger is down before the mouse presses.
    QTest::touchEvent(&bar, touch_).press(0, exitKey);
    QTest::mousePress(&bar, Qt::LeftButton, {}, exitKey);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, exitKey);
    // The mouse has let go, but the finger still holds the key, so no "up" may have been sent yet.
    QVERIFY(bar.held(11));
    QTest::touchEvent(&bar, touch_).release(0, exitKey);
    QCOMPARE(events, QStringList({"down 11", "up 11"}));
}

void ElementsTest::footerKeyTaps_data() {
    QTest::addColumn<QString>("input");  // a mouse button or a finger
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("released");  // a key; 0 beside the pressed key, -1 above the bar
    QTest::addColumn<bool>("held");     // the key is down while pressed
    QTest::addColumn<std::vector<std::int32_t>>("executed");
    // Machine 3 shows keys 2, 5 and 11; its keys' functions are 1301 to 1310.
    QTest::newRow("left tap on 5") << "left" << 5 << 5 << true << std::vector<std::int32_t>{1305};
    QTest::newRow("left tap on 2") << "left" << 2 << 2 << true << std::vector<std::int32_t>{1302};
    QTest::newRow("finger taps 5") << "finger" << 5 << 5 << true << std::vector<std::int32_t>{1305};
    QTest::newRow("right on 5") << "right" << 5 << 5 << false << std::vector<std::int32_t>{};
    QTest::newRow("middle on 5") << "middle" << 5 << 5 << false << std::vector<std::int32_t>{};
    QTest::newRow("right on 11") << "right" << 11 << 11 << false << std::vector<std::int32_t>{};
    QTest::newRow("middle on 11") << "middle" << 11 << 11 << false << std::vector<std::int32_t>{};
    QTest::newRow("left tap on 11") << "left" << 11 << 11 << true << std::vector<std::int32_t>{};
    QTest::newRow("finger taps 11") << "finger" << 11 << 11 << true << std::vector<std::int32_t>{};
    // In this row and the five after it the key goes down but is let go elsewhere, so nothing may
    // be executed.
    QTest::newRow("pressed on 5, released on hidden 6") << "left" << 5 << 6 << true << std::vector<std::int32_t>{};
    QTest::newRow("pressed on 5, released on 2") << "left" << 5 << 2 << true << std::vector<std::int32_t>{};
    QTest::newRow("pressed on 5, released beside it") << "left" << 5 << 0 << true << std::vector<std::int32_t>{};
    QTest::newRow("pressed on 5, released above the bar") << "left" << 5 << -1 << true << std::vector<std::int32_t>{};
    QTest::newRow("finger on 5, lifted on 2") << "finger" << 5 << 2 << true << std::vector<std::int32_t>{};
    QTest::newRow("finger on 5, slid off the bar") << "finger" << 5 << -1 << true << std::vector<std::int32_t>{};
    QTest::newRow("left tap on hidden 3") << "left" << 3 << 3 << false << std::vector<std::int32_t>{};
    QTest::newRow("finger taps hidden 3") << "finger" << 3 << 3 << false << std::vector<std::int32_t>{};
}

void ElementsTest::footerKeyTaps() {
    QFETCH(QString, input);
    QFETCH(int, pressed);
    QFETCH(int, released);
    QFETCH(bool, held);
    QFETCH(std::vector<std::int32_t>, executed);
    Process p(at(1024), FileTree(SORVANEL_SAMPLE_TREE));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tick(ElementName::TimerLappen);  // the cloth comes out
    FooterBar& bar = w.footer();
    const QPoint down = bar.keyRect(pressed).center();
    // right() is the key's last column, so + 2 leaves one column between key and pointer. The
    // height of -40 counts from the bar's top edge and so lies above it.
    const QPoint up = released > 0    ? bar.keyRect(released).center()
                      : released == 0 ? QPoint(bar.keyRect(pressed).right() + 2, down.y())
                                      : QPoint(down.x(), -40);
    // A finger row ends up with the middle button too, but never uses it.
    const Qt::MouseButton button = input == "left"    ? Qt::LeftButton
                                   : input == "right" ? Qt::RightButton
                                                      : Qt::MiddleButton;

    // Touches go to the panel in its own coordinates, hence mapTo; mouse events go straight to the
    // bar.
    if (input == "finger") QTest::touchEvent(&w, touch_).press(0, bar.mapTo(&w, down));
    else QTest::mousePress(&bar, button, {}, down);
    QCOMPARE(bar.held(pressed), held);
    // Only a held exit key runs the panel's key-down procedure: the countdown instead of the cloth.
    const bool counting = held && pressed == 11;
    QCOMPARE(w.elementShown(CountdownLabel), counting);
    QCOMPARE(w.elementShown(Cloth), !counting);
    if (input == "finger") QTest::touchEvent(&w, touch_).release(0, bar.mapTo(&w, up));
    else QTest::mouseRelease(&bar, button, {}, up);

    // Whatever the input and wherever it was let go, no key may stay down afterwards.
    for (int k = 1; k <= FooterBar::KeyCount; ++k) QVERIFY2(!bar.held(k), qPrintable(QString("key %1").arg(k)));
    QVERIFY(!w.elementShown(CountdownLabel));
    // Compares the whole list: a tap on 5 must give 1305 once, and the exit key nothing.
    QCOMPARE(p.host.executed, executed);
    QCOMPARE(p.host.reports, std::vector<std::string>{});
}

void ElementsTest::keyPictureAsOnEveryScreen_data() { addKeyPictureRows(); }

// A footer key shows a picture of its colour in its inside, or no picture and its number, as
// every screen does (hosts/footer_keys.h).
void ElementsTest::keyPictureAsOnEveryScreen() {
    const KeyPictureTree tree;
    Process p(at(1024), FileTree(tree.path()));
    PanelWidget& w = p.create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FooterBar& bar = w.footer();
    // Checked with the bar's size on the shown panel, the same size the picture is then written
    // for.
    QVERIFY(tree.rule(bar.width(), bar.height()));
    // The picture is written while the arguments are evaluated, so its file exists before the
    // model gets its name.
    w.model(Footer).assign(Member::TastePicture, stand_in_cases::PictureKey, tree.write(bar.width(), bar.height()));
    const QString wrong = keyNotAsTheRowSays(bar.grab().toImage(), bar.rect(), tree.row());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(bar.picture(stand_in_cases::PictureKey).isNull(), !tree.row().shown);
}

void ElementsTest::messageBoxHasOkOnly() {
    TestHost host;
    QtPlatform platform(host);
    QMessageBox::StandardButtons buttons;
    // The values to begin with differ from the expected ones, so the checks fail if the timer
    // finds no box: Critical is not NoIcon, "?" is not empty, and modal is false.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title = "?", text;
    bool modal = false;
    // Armed before the box is opened, since it has to fire in the event loop that runs while the
    // box is up.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            buttons = box->standardButtons();
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            modal = box->isModal();
        }
    });
    platform.messageBox("File 'x.ini' not found");
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QVERIFY(title.isEmpty());  // the platform's default
    QVERIFY(modal);
    QCOMPARE(text, QString("File 'x.ini' not found"));
    // The host gets the text as well, exactly once.
    QCOMPARE(host.messages, std::vector<std::string>{"File 'x.ini' not found"});
}

QTEST_MAIN(ElementsTest)
