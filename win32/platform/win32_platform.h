#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdint>
#include <random>

#include "hosts/picture_header.h"
#include "win32/com/object.h"
#include "platform/platform.h"

namespace sorvanel::win32 {

// A picture the system's picture loader made.
class Win32Picture : public Picture {
public:
    Win32Picture(std::string fileName, IPicture* picture) : fileName_(std::move(fileName)), picture_(picture) {}
    const std::string& fileName() const override { return fileName_; }
    // Draws the picture at its own size with its top-left corner at (x, y) pixels.
    void draw(HDC dc, int x, int y) const;

private:
    std::string fileName_;
    com::Ref<IPicture> picture_;
};

// The process-wide services of Windows: the module's file, the screen, the system's
// picture loader and message box, files, and the host's components through COM. Files are
// the core's (platform/std_files.h): the host resolved their names in its own process, and
// there is no tree here to check them against again.
class Win32Platform : public Platform {
public:
    Win32Platform();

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

    // Which panel's background a picture loaded now is (see PanelBackground::Of).
    PanelBackground& background() { return background_; }

private:
    std::minstd_rand random_;
    PanelBackground background_;
};

// Twips per pixel of the screen, horizontally and vertically (15 at 96 dots per inch).
float screenTwipsPerPixel(bool horizontal);

}  // namespace sorvanel::win32
