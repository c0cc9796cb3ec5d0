#pragma once

// The stand-ins' table of verdicts (hosts/tests/stand_in_cases.h) as Qt Test rows, and what a
// Qt screen's picture shows of them: the tests of the widget panel and of the Qt Quick item
// check their stand-ins against the same rows.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "hosts/tests/stand_in_cases.h"
#include "qt/elements/pixels.h"

namespace sorvanel::qt::test {

namespace cases = stand_in_cases;

// Columns place and language: each alignment in each language.
inline void addHeadingRows() {
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("language");
    for (std::size_t l = 0; l < std::size(cases::HeadingLanguages); ++l)
        for (std::size_t a = 0; a < std::size(cases::HeadingPlaces); ++a)
            QTest::addRow("alignment %d, %s", cases::HeadingPlaces[a].alignment, cases::HeadingLanguages[l].language)
                << int(a) << int(l);
}

struct HeadingRow {
    const cases::HeadingPlace& place;
    const cases::HeadingLanguage& language;
    QString text() const { return QString::fromUtf8(language.text); }
    // The host rule gives the row's place and direction.
    bool rule() const { return headingLayout(place.alignment) == HeadingLayout{place.align, place.rightToLeft}; }
};

// The current row.
inline HeadingRow headingRow() {
    const int place = *static_cast<int*>(QTest::qData("place", qMetaTypeId<int>()));
    const int language = *static_cast<int*>(QTest::qData("language", qMetaTypeId<int>()));
    return {cases::HeadingPlaces[place], cases::HeadingLanguages[language]};
}

// Where the darker pixels of label, a rectangle of image, stand against the row's side; empty
// where they stand there.
inline QString misplacedInk(const QImage& image, const QRect& label, const HeadingRow& row) {
    QRect ink;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60) ink |= QRect(x - label.left(), y - label.top(), 1, 1);
    if (cases::inkWhereAligned(row.place.align, ink.left(), ink.right() + 1, label.width())) return {};
    return QString("ink from %1 to %2 of %3, not at the %4")
        .arg(ink.left()).arg(ink.right() + 1).arg(label.width()).arg(cases::sideName(row.place.align));
}

// Column row: each key picture.
inline void addKeyPictureRows() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < std::size(cases::KeyPictureCases); ++i) QTest::newRow(cases::KeyPictureCases[i].what) << int(i);
}

// A copy of the sample tree, to which the current row's picture is added.
class KeyPictureTree {
public:
    KeyPictureTree()
        : case_(cases::KeyPictureCases[*static_cast<int*>(QTest::qData("row", qMetaTypeId<int>()))]) {
        std::filesystem::copy(SORVANEL_SAMPLE_TREE, path(), std::filesystem::copy_options::recursive);
    }
    const cases::KeyPictureCase& row() const { return case_; }
    std::string path() const { return folder_.path().toStdString(); }
    // The host rule gives the row's verdict for the picture key of a bar of that size.
    bool rule(int barWidth, int barHeight) const {
        const PixelRect key = footerKeyRect(barWidth, barHeight, cases::PictureKey);
        return keyPictureAcceptable(cases::claimedSize(case_.claim, key), footerKeyInside(key)) == case_.shown;
    }
    // Writes the row's picture for that key; its name in the tree.
    std::string write(int barWidth, int barHeight) const {
        const PixelRect key = footerKeyRect(barWidth, barHeight, cases::PictureKey);
        std::ofstream(path() + "/Footer/" + case_.file, std::ios::binary) << cases::pictureFile(case_.claim, key);
        return std::string("Footer\\") + case_.file;
    }

private:
    QTemporaryDir folder_;
    const cases::KeyPictureCase& case_;
};

// What bar, a rectangle of image, shows on its picture key; empty where it is as the row says:
// the picture's colour over its inside and nowhere else, or nowhere and the key's number there.
// tolerance: how far a pixel's colour may stray in a blending scene graph.
inline QString keyNotAsTheRowSays(const QImage& image, const QRect& bar, const cases::KeyPictureCase& row,
                                  int tolerance = 0) {
    const PixelRect key = footerKeyRect(bar.width(), bar.height(), cases::PictureKey);
    const QRect inside = toQRect(footerKeyInside(key)).translated(bar.topLeft());
    const QColor colour(cases::PictureRed, cases::PictureGreen, cases::PictureBlue);
    int in = 0, all = 0, number = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const bool coloured = std::abs(p.red() - colour.red()) <= tolerance &&
                                  std::abs(p.green() - colour.green()) <= tolerance &&
                                  std::abs(p.blue() - colour.blue()) <= tolerance;
            const bool within = inside.contains(x, y);
            all += coloured;
            in += coloured && within;
            number += within && qGray(p.rgb()) < 100;
        }
    const int area = inside.width() * inside.height();
    if (row.shown ? in >= area * 8 / 10 && all == in : all == 0 && number > 20) return {};
    return QString("%1 of the inside's %2 pixels and %3 outside it have the picture's colour, %4 are dark")
        .arg(in).arg(area).arg(all - in).arg(number);
}

}  // namespace sorvanel::qt::test
