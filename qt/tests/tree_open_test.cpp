// The Qt platform opens files by the names the host's tree resolved: a file that has left
// the tree since its name was resolved is not read.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "automation/failure.h"
#include "test_host.h"
#include "tree_open_test.h"

using namespace sorvanel;
using namespace sorvanel::qt;
using namespace sorvanel::qt::test;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The base folder holds the tree and a folder outside it with a twin of each file.
struct Folders {
    Folders() {
        for (const char* folder : {"tree/Sorvanel", "tree/Standard", "outside"}) fs::create_directories(base / folder);
        write(tree / "Sorvanel" / "Sorvanel.ini", "[Machine3]\r\nF2=TRUE\r\n");
        write(base / "outside" / "Sorvanel.ini", "[Machine3]\r\nF1=TRUE\r\n");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (const fs::path& file : {tree / "Standard" / "service_1024.bmp", base / "outside" / "service_1024.bmp"})
            picture.save(QString::fromStdString(file.string()), "BMP");
    }
    QTemporaryDir temporary;
    const fs::path base = temporary.path().toStdString();
    const fs::path tree = base / "tree";
};

}  // namespace

void TreeOpenTest::iniFileBetweenTwoShows_data() {
    QTest::addColumn<QString>("replaced");  // below the tree, by a link to the same name outside it
    QTest::newRow("the file") << "Sorvanel/Sorvanel.ini";
    QTest::newRow("its folder") << "Sorvanel";
}

// The second show's resolve refuses the name and the store reopens the name it kept.
void TreeOpenTest::iniFileBetweenTwoShows() {
    QFETCH(QString, replaced);
    Folders f;
    Process p(at(1024), FileTree(f.tree));
    PanelWidget& w = p.create();
    w.show();
    ElementModel& bar = w.model({ElementName::Fußzeile});
    QVERIFY(bar.keyVisible(2));
    QVERIFY(p.host.reports.empty());

    w.hide();
    const fs::path inside = f.tree / replaced.toStdString();
    fs::remove_all(inside);
    fs::create_symlink(replaced == "Sorvanel" ? f.base / "outside" : f.base / "outside" / "Sorvanel.ini", inside);
    w.show();
    QCOMPARE(p.host.reports, std::vector<std::string>{"OpenIni: 75 Path/File access error"});
    QCOMPARE(p.module.ini.LineCount, std::int16_t{0});
    for (const std::string& line : p.module.ini.Lines) QVERIFY(line != "F1=TRUE");
    QVERIFY(!bar.keyVisible(1));
    QVERIFY(p.host.messages.empty());
}

void TreeOpenTest::fileSwappedAfterItsResolve_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("swapped");  // for a link to its twin outside, after the resolve
    QTest::addColumn<bool>("written");  // created for writing rather than opened for reading
    QTest::newRow("an INI file") << "Sorvanel\\Sorvanel.ini" << false << false;
    QTest::newRow("an INI file, swapped") << "Sorvanel\\Sorvanel.ini" << true << false;
    QTest::newRow("a picture") << "Standard\\service_1024.bmp" << false << false;
    QTest::newRow("a picture, swapped") << "Standard\\service_1024.bmp" << true << false;
    QTest::newRow("an INI file written") << "Sorvanel\\Sorvanel.ini" << false << true;
    QTest::newRow("an INI file written, swapped") << "Sorvanel\\Sorvanel.ini" << true << true;
}

void TreeOpenTest::fileSwappedAfterItsResolve() {
    QFETCH(QString, name);
    QFETCH(bool, swapped);
    QFETCH(bool, written);
    Folders f;
    Process p(at(1024), FileTree(f.tree));
    const std::string full = p.module.hostService().ResolveFileName(name.toStdString());
    if (swapped) {
        fs::remove(full);
        fs::create_symlink(f.base / "outside" / fs::path(full).filename(), full);
    }
    try {
        if (written) {
            const std::unique_ptr<OutputFile> file = p.platform.createForWriting(full);
            file->write("[Machine3]\r\nF3=TRUE\r\n");
            file->close();
        } else if (name.endsWith(".bmp")) {
            QVERIFY(p.platform.loadPicture(full));
        } else {
            QVERIFY(p.platform.openForReading(full));
        }
        QVERIFY2(!swapped, "opened through a link out of the tree");
    } catch (const Failure& failure) {
        QVERIFY2(swapped, failure.what());
        QCOMPARE(failure.number(), err::FileNotFound);
    }
    std::ifstream outside(f.base / "outside" / "Sorvanel.ini", std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(outside), {}), std::string("[Machine3]\r\nF1=TRUE\r\n"));
}

QTEST_MAIN(TreeOpenTest)
