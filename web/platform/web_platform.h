#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "hosts/file_tree.h"
#include "hosts/picture_header.h"
#include "platform/platform.h"

namespace sorvanel::web {

// What the page gives a panel before it starts: the tree's folder in the module's file
// system (empty: no tree), the host's language, and the random source's seed.
struct PageSetup {
    std::string tree;
    std::string language = "en";
    std::optional<std::uint32_t> seed;
};

// The platform services in a page, one for each panel (each element is a host of its own):
// the host's parameters, functions, reports and message boxes go to the page, which answers
// for the host; its files are the tree the page supplied, in the module's file system; a
// picture is one the page decoded, within its header's bound as on every screen.
class WebPlatform : public Platform {
public:
    WebPlatform(int panel, const PageSetup& setup);

    std::string executableName() override { return "Sorvanel"; }
    float twipsPerPixelX() override { return TwipsPerPixel; }
    float twipsPerPixelY() override { return TwipsPerPixel; }
    float random() override;
    void messageBox(const std::string& text) override;
    PictureRef loadPicture(const std::string& fileName) override;
    std::unique_ptr<InputFile> openForReading(const std::string& fileName) override;
    std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) override;
    std::shared_ptr<ParameterService> createParameterService() override;
    std::shared_ptr<HostService> createHostService() override;
    Object createErrorMessenger() override;
    void lastResort(const std::string& line) override;

    // Whether a picture file of the tree is one the page shows: its header claims a size the
    // bound admits, its file is no larger than a picture of that size takes, and the page has
    // decoded it. Fails with "File not found" where the file cannot be opened.
    bool showable(const std::string& fileName, const PictureBound& bound);

    const std::string& language() const { return language_; }
    void warning(const std::string& text);
    // The pictures loaded while one lives are the background of the panel with this surface.
    PanelBackground& background() { return background_; }

    // 15 twips to a CSS pixel, as on Qt: the device pixel ratio makes it sharp.
    static constexpr float TwipsPerPixel = 15.0f;

private:
    // A file of the tree, through the host's file names once its service exists.
    FileDescriptor openFile(const std::string& fileName);

    int panel_;
    std::optional<FileTree> tree_;
    std::string language_;
    std::mt19937 generator_;
    PanelBackground background_;
    std::shared_ptr<ParameterService> parameters_;
    std::shared_ptr<HostService> functions_;
};

// The pixels a page decodes a picture of the tree for: whether its header claims a picture
// that some panel could show (twice the largest panel each way), and how many pixels.
std::optional<PictureSize> decodablePicture(const std::string& fileName);

}  // namespace sorvanel::web
