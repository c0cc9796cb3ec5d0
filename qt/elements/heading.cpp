/*
 * Shows a label's text in three separate stages, so that a repaint costs little. refresh reads the
 * model, fetches the text and drops the layout once text, font or direction no longer fit it. The
 * next paintEvent finds no layout and has layOut shape the lines anew, all starting at the left.
 * Painting then places those lines by the alignment and the widget's present size, so neither a
 * resize nor a new alignment shapes the text again.
 */
#include "qt/elements/heading.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLine>
#include <QTextOption>

#include "hosts/heading.h"
#include "qt/elements/touch.h"
#include "qt/elements/pixels.h"

namespace sorvanel::qt {

QString headingTextOf(const ElementModel& label, PanelServices& host) {
    // A host service is created for each table asked for. Without one the finder still answers,
    // with the table's name and an empty optional, and headingText decides what to show.
    const TableFinder find = [&host](const std::string& tableName) {
        std::shared_ptr<HostService> service = host.createHostService();
        return service ? findTable(*service, tableName) : FoundTable{tableName, std::nullopt};
    };
    const Warn warn = [&host](const std::string& text) { host.warning(text); };
    return QString::fromStdString(headingText(label, host.language(), find, warn));
}

QFont headingFontOf(const ElementModel& label) {
    const HeadingFont font = headingFont(label);
    return fontOf(font.family, font.points, font.bold);
}

Heading::Heading(const ElementModel& model, PanelServices& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    refresh();
}

void Heading::refresh() {
    const std::string index = headingIndex(model_);
    // An unchanged index string keeps the text already fetched; an empty text is fetched again at
    // every refresh.
    if (index != shownIndex_ || text_.isEmpty()) {
        shownIndex_ = index;
        QString text = headingTextOf(model_, host_);
        // Two index strings can give the same text, and then the layout still fits and is kept.
        if (text != text_) layout_.reset();
        text_ = std::move(text);
    }
    // Must come before the check below, which compares the layout's direction with the one the
    // widget has now.
    setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // The alignment only moves the text; its font and direction shape it anew.
    if (layout_ && (textFont() != laidOutFont_ || layout_->textOption().textDirection() != layoutDirection()))
        layout_.reset();
    update();
}

QFont Heading::textFont() const { return headingFontOf(model_); }

bool Heading::rightToLeft() const { return headingLayout(model_.alignment()).rightToLeft; }

Qt::Alignment Heading::textAlignment() const { return qtAlignment(headingLayout(model_.alignment()).align); }

QRect Heading::textBox() const { return rect().adjusted(HeadingMargin, 0, -HeadingMargin, 0); }

void Heading::layOut() {
    // As QPainter::drawText lays out a text without wrapping: line ends become line
    // separators, CR and tab a space, and every line as long as it is.
    QString text = text_;
    for (QChar& c : text) {
        if (c == u'\n') c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t') c = u' ';
    }
    laidOutFont_ = textFont();
    layout_ = std::make_unique<QTextLayout>(text, laidOutFont_, this);
    // Left whatever the label's alignment, because paintEvent shifts each line itself; this is
    // what lets refresh keep the layout when only the alignment changes.
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_->setTextOption(option);
    // Without the cache Qt drops most of the shaping after endLayout and has to redo it when
    // drawing.
    layout_->setCacheEnabled(true);
    const qreal leading = QFontMetricsF(laidOutFont_, this).leading();
    qreal height = -leading;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(0x01000000);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout_->endLayout();
    ++layouts_;
}

void Heading::resizeEvent(QResizeEvent* event) {
    // The text keeps its layout; only its place in the label follows the size.
    QWidget::resizeEvent(event);
    update();
}

void Heading::paintEvent(QPaintEvent*) {
    if (!layout_) layOut();
    // lineAt below needs at least one line to take the last from.
    if (layout_->lineCount() == 0) return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QRectF box = textBox();
    const Qt::Alignment alignment = textAlignment();
    const QTextLine last = layout_->lineAt(layout_->lineCount() - 1);
    const qreal height = last.y() + last.height();
    // Whole pixels down from the top, as drawText centres a text.
    const qreal top = -qRound(-(box.height() - height) / 2);
    qreal widest = 0;
    for (int i = 0; i < layout_->lineCount(); ++i) widest = qMax(widest, layout_->lineAt(i).naturalTextWidth());
    // Clips only when the text overflows the box, so that it cannot run into the margins.
    if (widest > box.width() || height > box.height()) painter.setClipRect(box, Qt::IntersectClip);
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const qreal advance = line.horizontalAdvance();
        // In a box 200 wide, a line of 60 starts at 140 when right-aligned and at 70 when centred.
        // A centred line of 240 starts at -20 and sticks out equally on both sides, where the clip
        // cuts it.
        qreal left = 0;
        if (alignment & Qt::AlignRight) left = box.width() - advance;
        else if (alignment & Qt::AlignHCenter) left = (box.width() - advance) / 2;
        line.draw(&painter, box.topLeft() + QPointF(left, top));
    }
}

void Heading::mousePressEvent(QMouseEvent* event) { event->accept(); }
void Heading::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

bool Heading::event(QEvent* event) { return swallowTouch(event) || QWidget::event(event); }

}  // namespace sorvanel::qt
