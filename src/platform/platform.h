#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "automation/dispatch.h"
#include "host/services.h"

namespace sorvanel {

// A picture object of the platform, as the picture loader hands it out.
class Picture {
public:
    virtual ~Picture() = default;
    virtual const std::string& fileName() const = 0;
};
using PictureRef = std::shared_ptr<Picture>;

// A picture that is nothing but its file, for a platform whose screen decodes and draws it
// elsewhere (or not at all).
class FilePicture : public Picture {
public:
    explicit FilePicture(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& fileName() const override { return fileName_; }

private:
    std::string fileName_;
};

// A file opened for sequential reading; read returns 0 at the end and fails on an error.
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// A file created for writing; close fails when the data could not be written.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void close() = 0;
};

// The process-wide services the control takes from its platform. Every call may
// fail with a Failure; the caller's regime decides what that means.
class Platform {
public:
    virtual ~Platform() = default;

    // The executable-name property of the running application: the module's base name.
    virtual std::string executableName() = 0;
    // The screen's twips per pixel.
    virtual float twipsPerPixelX() = 0;
    virtual float twipsPerPixelY() = 0;
    // A uniform single in [0, 1); the control never seeds it.
    virtual float random() = 0;
    // A modal message box with an OK button only and the platform's default title.
    virtual void messageBox(const std::string& text) = 0;
    // Loads a picture file given by its full name.
    virtual PictureRef loadPicture(const std::string& fileName) = 0;
    // Sequential files; names are UTF-8.
    virtual std::unique_ptr<InputFile> openForReading(const std::string& fileName) = 0;
    virtual std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) = 0;
    // The component runtime: a new instance of each outside class, or failure 429.
    virtual std::shared_ptr<ParameterService> createParameterService() = 0;
    virtual std::shared_ptr<HostService> createHostService() = 0;
    virtual Object createErrorMessenger() = 0;
    // Where a report goes that no messenger could take.
    virtual void lastResort(const std::string& line) = 0;
};

}  // namespace sorvanel
