#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "hosts/picture_header.h"
#include "win32/com/object.h"

namespace sorvanel::win32 {

// A bitmap, GIF, PNG or JPEG file loaded by the system's picture loader, for a place of room
// pixels: the control's background and the kit's footer keys load theirs so. Only a regular
// file opens (openRegularFile; its failures are the load's), and its header decides before
// the loader sees a byte of it: "Invalid picture" where the header tells no size, "Out of
// memory" where the bound does not admit what it claims or the file is longer than such a
// picture takes (pictureFileLimit). The loader then takes the bytes read through the
// very file that was opened and checked, never the name again; "Invalid picture" where it
// cannot read them.
com::Ref<IPicture> loadPictureFile(const std::string& fileName, const PictureBound& bound);

}  // namespace sorvanel::win32
