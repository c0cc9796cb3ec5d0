#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace sorvanel {

// Sequential files of the local file system, for platforms that need nothing else.
std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName);
std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName);

}  // namespace sorvanel
