#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include "platform/element_model.h"
#include "qt/panel_services.h"

namespace sorvanel::qt {

// The label's text as the host's language table gives it, its caption where it has no index
// string; and the font it is shown in. Every Qt stand-in of the label shows these.
QString headingTextOf(const ElementModel& label, PanelServices& host);
QFont headingFontOf(const ElementModel& label);

// Stand-in for the host's language label (class VWSINDEX): shows the text that
// its index string "@Module.N" names in the host's language table
// Language\Module.lang, entry N of the section of the host's language. The text is laid out
// once for its font, width, direction and alignment; a repaint, such as the cloth's passing
// over the label, only draws it again.
class Heading : public QWidget {
public:
    Heading(const ElementModel& model, PanelServices& host, QWidget* parent);

    // After one of the label's properties was written.
    void refresh();

    const QString& text() const { return text_; }
    QFont textFont() const;
    // Where the text sits, on the screen: alignments 0, 1, 2 are left, right and
    // centre; 3, 4, 5 the same in right-to-left layout, so 3 sits at the right.
    Qt::Alignment textAlignment() const;
    bool rightToLeft() const;
    // How often the text was laid out.
    int layouts() const { return layouts_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Where the text may stand: the label less a margin left and right.
    QRect textBox() const;
    void layOut();

    const ElementModel& model_;
    PanelServices& host_;
    std::string shownIndex_;
    QString text_;
    // The text as laid out, in the font it was laid out in; none until the first paint after
    // the text, its font or its direction changed.
    std::unique_ptr<QTextLayout> layout_;
    QFont laidOutFont_;
    int layouts_ = 0;
};

}  // namespace sorvanel::qt
