#include "qt/panel_keeper.h"

#include <utility>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

namespace sorvanel::qt {
namespace {

void setOwner(QObject& panel, QObject* owner) {
    if (auto* widget = qobject_cast<QWidget*>(&panel)) {
        // A widget taken out of its parent and put back shows again only where it was shown.
        const bool shown = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && !widget->isHidden();
        widget->setParent(qobject_cast<QWidget*>(owner));
        if (shown) widget->show();
    } else {
        panel.setParent(owner);
    }
}

}  // namespace

PanelKeeper::Procedure::~Procedure() {
    if (--keeper_.depth_ == 0) keeper_.ended();
}

void PanelKeeper::ended() {
    quitting_ = false;
    for (std::function<void()>& again : std::exchange(again_, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(again), Qt::QueuedConnection);
    if (leaving_ && !deletePosted_) {
        deletePosted_ = true;
        panel_.deleteLater();
    }
}

bool PanelKeeper::deferDelete(QEvent* event) {
    if (event->type() != QEvent::DeferredDelete || depth_ == 0) return false;
    leaving_ = true;
    if (waiting_) waiting_->quit();
    return true;
}

void PanelKeeper::quitAsked(std::function<void()> again) {
    if (again) again_.push_back(std::move(again));
    quitting_ = true;
    if (waiting_) waiting_->quit();
}

void PanelKeeper::wait(QWindow& box) {
    QEventLoop loop;
    QObject::connect(&box, &QWindow::visibleChanged, &loop, [&loop](bool shown) {
        if (!shown) loop.quit();
    });
    box.setModality(Qt::ApplicationModal);
    waitFor(box, loop, {[&box] { box.show(); }, [&box] { box.close(); }, [&box] { return box.isVisible(); }});
}

void PanelKeeper::wait(QDialog& box) {
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.setWindowModality(Qt::ApplicationModal);
    waitFor(box, loop, {[&box] { box.show(); }, [&box] { box.reject(); }, [&box] { return box.isVisible(); }});
}

void PanelKeeper::waitFor(QObject& box, QEventLoop& loop, const Box& shown) {
    if (leaving_ || quitting_) return;
    const QPointer<QObject> watched(&box);
    QObject::connect(&box, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [this, &loop] {
        quitting_ = true;
        loop.quit();
    });
    // Out of its owner's children meanwhile: an owner destroyed in the wait would delete the
    // panel there, under the procedure that waits.
    const QPointer<QObject> owner(panel_.parent());
    const bool owned = owner;
    if (owned) setOwner(panel_, nullptr);
    waiting_ = &loop;
    shown.show();
    loop.exec();
    waiting_ = nullptr;
    if (owner) setOwner(panel_, owner);
    else if (owned) leaving_ = true;
    if (!watched) return;
    // Unanswered and neither let go nor quit: the application's exit ended every loop at once.
    if (shown.open()) {
        if (!leaving_) quitting_ = true;
        shown.close();
    }
}

}  // namespace sorvanel::qt
