#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include <QQmlEngine>
#include <QQuickWindow>

#include "app/sorvanel/program_services.h"
#include "app/sorvanel/session.h"

namespace sorvanel::quick {

class PanelItem;

// sorvanel-quick's window for a run: a QQuickWindow holding a CleaningPanel that runs on the
// program's host. A scene graph that cannot start is one line on err and ends the run with
// exit status 2.
class QuickRunWindow final : public app::RunWindow {
public:
    // made is called with the window as soon as it is made, before its panel.
    QuickRunWindow(app::ProgramServices& host, std::optional<std::uint32_t> seed, std::function<void(QQuickWindow&)> made,
                   std::ostream& err);

    bool start() override;
    QRect exitKeyRect() override;
    QPoint framePosition() override { return window_->framePosition(); }
    void moveFrame(QPoint topLeft) override { window_->setFramePosition(topLeft); }
    QPoint toScreen(QPoint inWindow) override { return window_->mapToGlobal(inWindow); }
    void showFullScreen() override;
    void fixSize() override;
    void show() override { window_->show(); }
    QImage grabPanel() override;
    void closeModalBoxes() override;
    bool failed() const override { return failed_; }

private:
    app::ProgramServices& host_;
    std::optional<std::uint32_t> seed_;
    std::function<void(QQuickWindow&)> made_;
    std::ostream& err_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;  // goes first, with the panel it holds
    PanelItem* panel_ = nullptr;
    bool failed_ = false;
};

}  // namespace sorvanel::quick
