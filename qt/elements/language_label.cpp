/*
 * Shows one text of the host's language table, or the model's caption where the index string is
 * empty. refresh takes text and direction from the model and asks for a repaint, while paintEvent
 * reads font and alignment afresh each time. The text itself is looked up only in refresh, so
 * painting never goes to the host's tables.
 */
#include "qt/elements/language_label.h"

#include <QMouseEvent>
#include <QPainter>

#include "hosts/font_class.h"
#include "hosts/language_table.h"
#include "qt/elements/touch.h"
#include "qt/elements/pixels.h"

namespace sorvanel::qt {

LanguageLabel::LanguageLabel(const ElementModel& model, QtHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    refresh();
}

QString LanguageLabel::lookUp(const std::string& indexString) {
    const TableFinder find = [this](const std::string& tableName) {
        std::shared_ptr<HostService> service = host_.createHostService();
        // With no service the lookup goes on with an empty optional for the table, and
        // languageText settles the result.
        return service ? findTable(*service, tableName) : FoundTable{tableName, std::nullopt};
    };
    const Warn warn = [this](const std::string& text) { host_.warning(text); };
    return QString::fromStdString(languageText(indexString, host_.language(), find, warn));
}

void LanguageLabel::refresh() {
    const Variant value = model_.value(Member::IndexString);
    // A property that holds anything but a string counts as an empty index string.
    const std::string index = value.holds<std::string>() ? value.as<std::string>() : std::string();
    if (index != shownIndex_ || text_.isEmpty()) {
        shownIndex_ = index;
        text_ = index.empty() ? QString::fromStdString(model_.caption()) : lookUp(index);
    }
    setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

QFont LanguageLabel::textFont() const {
    // A font class that parses takes precedence over the font name and size; bold comes from the
    // model either way.
    if (const auto named = parseFontClass(model_.fontClass()))
        return fontOf(named->family, named->points, model_.fontBold());
    return fontOf(model_.fontName(), model_.fontSize(), model_.fontBold());
}

bool LanguageLabel::rightToLeft() const { return model_.alignment() >= 3 && model_.alignment() <= 5; }

Qt::Alignment LanguageLabel::textAlignment() const {
    const bool mirrored = rightToLeft();
    // The remainder gives the side and mirrored swaps it: alignment 4 leaves 1 and is mirrored, so
    // the text sits at the left. AlignAbsolute keeps Qt from swapping left and right a second time
    // in a right-to-left layout.
    switch (model_.alignment() % 3) {
    case 1: return (mirrored ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::AlignAbsolute;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return (mirrored ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::AlignAbsolute;
    }
}

void LanguageLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(Qt::black);
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(rect().adjusted(4, 0, -4, 0), static_cast<int>(textAlignment()), text_);
}

void LanguageLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void LanguageLabel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

bool LanguageLabel::event(QEvent* event) { return swallowTouch(event) || QWidget::event(event); }

}  // namespace sorvanel::qt
