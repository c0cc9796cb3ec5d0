#pragma once

#include <string>

#include <QFont>
#include <QString>
#include <QWidget>

#include "platform/element_model.h"
#include "qt/host.h"

namespace sorvanel::qt {

// Stand-in for the host's language label (class VWSINDEX): shows the text that
// its index string "@Module.N" names in the host's language table
// Language\Module.lang, entry N of the section of the host's language.
class LanguageLabel : public QWidget {
public:
    LanguageLabel(const ElementModel& model, QtHost& host, QWidget* parent);

    // After one of the label's properties was written.
    void refresh();

    const QString& text() const { return text_; }
    QFont textFont() const;
    // Where the text sits, on the screen: alignments 0, 1, 2 are left, right and
    // centre; 3, 4, 5 the same in right-to-left layout, so 3 sits at the right.
    Qt::Alignment textAlignment() const;
    bool rightToLeft() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString lookUp(const std::string& indexString);

    const ElementModel& model_;
    QtHost& host_;
    std::string shownIndex_;
    QString text_;
};

}  // namespace sorvanel::qt
