#pragma once

#include <functional>
#include <vector>

class QDialog;
class QEvent;
class QEventLoop;
class QObject;
class QWindow;

namespace sorvanel::qt {

// Keeps a panel in place while one of its procedures runs, and the modal message boxes they
// wait on from outliving the panel or the application. The core's procedures are synchronous:
// a message box returns once it is answered, so the events of the meantime run in an event loop
// of the box's own, under the procedure's stack. Whatever happens there leaves that stack whole:
// - a panel let go meanwhile (deleteLater, a Loader turned off, the end of its owner) closes
//   its box at once and goes once the procedure has returned, which shows no further box;
// - the application quitting meanwhile closes the box too, and the procedure shows no further box.
class PanelKeeper {
public:
    explicit PanelKeeper(QObject& panel) : panel_(panel) {}
    PanelKeeper(const PanelKeeper&) = delete;
    PanelKeeper& operator=(const PanelKeeper&) = delete;

    // While one lives, a procedure of the panel runs.
    class Procedure {
    public:
        explicit Procedure(PanelKeeper& keeper) : keeper_(keeper) { ++keeper_.depth_; }
        ~Procedure();
        Procedure(const Procedure&) = delete;
        Procedure& operator=(const Procedure&) = delete;

    private:
        PanelKeeper& keeper_;
    };

    // For the panel's event(): a deletion asked while a procedure runs is taken here and
    // follows once the procedure has returned. Returns whether the event was taken.
    bool deferDelete(QEvent* event);

    // Whether the panel was let go while a procedure ran: it goes as soon as that returns.
    bool leaving() const { return leaving_; }
    // Whether the panel is leaving or the application quit during this procedure: no box waits then.
    bool ending() const { return leaving_ || quitting_; }

    // Shows box, modal to the application, and waits until it is answered, the panel is let
    // go or the application quits; the box is closed in the last two cases. Shows nothing
    // once the panel is leaving or the application quitting.
    void wait(QWindow& box);
    void wait(QDialog& box);

    // A quit asked where the application's loop may not hear it (Qt.quit() of a QML engine,
    // which hosts hand to QCoreApplication::quit, a call Qt drops before its loop runs): it
    // ends the wait as the application's quit does, and again is called from the event loop
    // once the procedure has returned, so that the host's own loop hears it.
    void quitAsked(std::function<void()> again);

private:
    struct Box {
        std::function<void()> show, close;
        std::function<bool()> open;
    };
    void waitFor(QObject& box, QEventLoop& loop, const Box& shown);
    void ended();

    QObject& panel_;
    int depth_ = 0;
    bool leaving_ = false;
    bool quitting_ = false;
    bool deletePosted_ = false;
    QEventLoop* waiting_ = nullptr;
    std::vector<std::function<void()>> again_;
};

}  // namespace sorvanel::qt
