#include "qt/elements/language_label.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include "qt/elements/touch.h"
#include "qt/elements/pixels.h"

namespace sorvanel::qt {
namespace {

struct FontClass {
    double size = 0;
    std::string family;
};

// "19LSU": the point size, then the family's short name.
FontClass parseFontClass(const std::string& name) {
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    FontClass c;
    if (digits > 0 && digits <= 4) c.size = std::stod(name.substr(0, digits));
    const std::string code = name.substr(digits);
    if (code == "LSU") c.family = "Lucida Sans Unicode";
    return c;
}

}  // namespace

std::optional<QString> tableEntry(const QByteArray& table, const QString& section, const QString& entry) {
    const QStringList lines = QString::fromUtf8(table).split(QLatin1Char('\n'));
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const QString prefix = entry + QLatin1Char('=');
    bool inSection = false;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(header, Qt::CaseInsensitive) == 0;
        } else if (inSection && line.startsWith(prefix, Qt::CaseInsensitive)) {
            return line.mid(prefix.size());
        }
    }
    return std::nullopt;
}

LanguageLabel::LanguageLabel(const ElementModel& model, QtHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    refresh();
}

QString LanguageLabel::lookUp(const std::string& indexString) {
    const QString index = QString::fromStdString(indexString);
    const qsizetype dot = index.lastIndexOf(QLatin1Char('.'));
    if (!index.startsWith(QLatin1Char('@')) || dot < 2) return index;
    const QString module = index.mid(1, dot - 1), entry = index.mid(dot + 1);
    try {
        auto service = host_.createHostService();
        if (!service) return index;
        QFile file(QString::fromStdString(service->ResolveFileName("Language\\" + module.toStdString() + ".lang")));
        if (!file.open(QIODevice::ReadOnly)) return index;
        if (auto text = tableEntry(file.readAll(), QString::fromStdString(host_.language()), entry)) return *text;
    } catch (...) {
        // A host that cannot resolve the table leaves the index string showing.
    }
    return index;
}

void LanguageLabel::refresh() {
    const Variant value = model_.value(Member::IndexString);
    const std::string index = value.holds<std::string>() ? value.as<std::string>() : std::string();
    if (index != shownIndex_ || text_.isEmpty()) {
        shownIndex_ = index;
        text_ = index.empty() ? QString::fromStdString(model_.caption()) : lookUp(index);
    }
    setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

QFont LanguageLabel::textFont() const {
    FontClass c = parseFontClass(model_.fontClass());
    return fontOf(c.family.empty() ? model_.fontName() : c.family, c.size > 0 ? c.size : model_.fontSize(),
                  model_.fontBold());
}

bool LanguageLabel::rightToLeft() const { return model_.alignment() >= 3 && model_.alignment() <= 5; }

Qt::Alignment LanguageLabel::textAlignment() const {
    const bool mirrored = rightToLeft();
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
