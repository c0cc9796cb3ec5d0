#pragma once

#include <cstdint>
#include <string>

#include "automation/dispatch.h"
#include "platform/platform.h"

namespace sorvanel {

class Module;

// The base name of the module file that holds the control; empty when it cannot be read.
std::string HoleOCXNamen(Module& module);

// Fills the module's ScreenMetrics for the host's resolution against DesignWidth.
void HoleAufloesung(Module& module, std::int16_t& DesignWidth);

// The pixel height that belongs to a screen width, 0 for a width without one.
std::int16_t designHeightFor(std::int16_t width);

// Fits one element to the host's resolution: font, mirroring, then Height, Left,
// Top and Width, each explicit when not 0 and rescaled otherwise. Empties Element.
void PosObjekt(Module& module, Dispatch*& Element, float& Height, float& Left, float& Top, float& Width,
               bool& ScaleFont, std::int16_t& MinFontSize, std::int16_t& DesignResolution,
               std::int16_t& DesignTwipsPerPixelX, std::int16_t& DesignTwipsPerPixelY, bool& NoMirror);

// Loads a picture named relative to the host's file tree; on failure tells the
// operator and returns no picture. Never reports and never fails.
PictureRef HoleBild(Module& module, const std::string& PictureName);

}  // namespace sorvanel
