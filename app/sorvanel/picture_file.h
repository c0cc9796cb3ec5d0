#pragma once

#include <optional>
#include <string>

#include <QImage>

namespace sorvanel::app {

// A picture goes to its name whole or not at all, and only where the name is free or a
// regular file the user may write: it is written into a new file beside the name, made
// exclusively and without following a link, and renamed onto the name once every byte is
// out, with the permissions of the file it replaces. A name taken by a link, a FIFO, a
// device, a socket, a folder or a read-only file is refused, whoever runs the program.

// Why the picture could not be written to fileName in format, or nothing when it was.
std::optional<std::string> writePicture(const QImage& picture, const std::string& fileName, const char* format);

// Why writePicture would refuse fileName now: found with an empty file made beside it and removed again.
std::optional<std::string> pictureRefusal(const std::string& fileName);

}  // namespace sorvanel::app
