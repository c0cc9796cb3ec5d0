#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <QSize>

#include "hosts/picture_header.h"
#include "platform/platform.h"
#include "platform/surface_model.h"
#include "platform/std_files.h"
#include "qt/panel_services.h"
#include "qt/panel_keeper.h"

namespace sorvanel::qt {

// The platform services on Qt: the screen's resolution, pictures through
// QImageReader, modal message boxes, and the host's services. Files and pictures open
// through the host service the platform handed out, which resolved their names: when it
// is the host library's TreeHostService, a file must still be inside its tree when opened
// or written.
class QtPlatform : public Platform {
public:
    // moduleName is what the running application reports as its executable name.
    explicit QtPlatform(PanelServices& host, std::string moduleName = "Sorvanel",
                        std::optional<std::uint32_t> seed = std::nullopt);

    std::string executableName() override;
    float twipsPerPixelX() override;
    float twipsPerPixelY() override;
    float random() override;
    void messageBox(const std::string& text) override;
    PictureRef loadPicture(const std::string& fileName) override;
    std::unique_ptr<InputFile> openForReading(const std::string& fileName) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) override;
    std::shared_ptr<ParameterService> createParameterService() override;
    std::shared_ptr<HostService> createHostService() override;
    Object createErrorMessenger() override;
    void lastResort(const std::string& line) override;

    PanelServices& host() { return host_; }

    // While one lives, a procedure of the panel with this surface runs: the pictures the
    // control loads are its background (see PanelBackground::Of), and its message boxes wait
    // through its keeper. platform may be null, a platform of no panel widget.
    class Running {
    public:
        Running(QtPlatform* platform, const SurfaceModel& surface, PanelKeeper& keeper)
            : platform_(platform), previous_(platform ? platform->keeper_ : nullptr),
              background_(platform ? &platform->background_ : nullptr, surface), procedure_(keeper) {
            if (platform_) platform_->keeper_ = &keeper;
        }
        ~Running() {
            if (platform_) platform_->keeper_ = previous_;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        QtPlatform* platform_;
        PanelKeeper* previous_;
        PanelBackground::Of background_;
        PanelKeeper::Procedure procedure_;
    };

    // The pixels a picture loaded now is shown in: its panel's size, or else that of the
    // largest panel, 1280 × 1024.
    QSize backgroundSize() const;

private:
    FileDescriptor openResolvedFile(const std::string& fileName);

    PanelServices& host_;
    PanelBackground background_;
    PanelKeeper* keeper_ = nullptr;  // the panel whose procedure runs
    std::weak_ptr<HostService> hostService_;
    std::string moduleName_;
    std::mt19937 generator_;
};

// Twips per pixel on Qt: 15 per device-independent pixel on every screen, whatever its
// font resolution, so that a panel has the same size in Qt's pixels everywhere and the
// device pixel ratio makes it sharp on a high-density screen.
constexpr float TwipsPerPixel = 15.0f;

// Whether nobody can see or close a window: Qt runs on its offscreen or minimal platform.
bool unattended();

}  // namespace sorvanel::qt
