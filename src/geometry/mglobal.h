#pragma once

#include <cstdint>
#include <string>

#include "automation/dispatch.h"
#include "panel/element_table.h"
#include "platform/pixels.h"
#include "platform/platform.h"

namespace sorvanel {

class Module;

// The base name of the module file that holds the control; empty when it cannot be read.
std::string HoleOCXNamen(Module& module);

// Fills the module's ScreenMetrics for the host's resolution against DesignWidth.
void HoleAufloesung(Module& module, std::int16_t& DesignWidth);

// The pixel height that belongs to a screen width, 0 for a width without one.
std::int16_t designHeightFor(std::int16_t width);

// The smallest resolution the panel is made for.
inline constexpr std::int16_t LowestResolution = 800;

// Whether the panel takes the design's width for a host's resolution: one above it or below 800.
constexpr bool takesDesignWidth(std::int32_t resolution, std::int16_t designWidth) {
    return resolution > designWidth || resolution < LowestResolution;
}

// HoleAufloesung's factors in single precision: the resolution over the design's width, and
// the resolution's screen height (4:3 between the known widths) over the design's height.
// A design width or height of 0 fails with "Division by zero".
float resolutionFactorX(std::int16_t resolution, std::int16_t designWidth);
float resolutionFactorY(std::int16_t resolution, std::int16_t designHeight);

// The panel's width and height in twips at these factors, as the start-up and every resize set them.
inline float panelWidthAt(float factorX) { return panel_design::Width * factorX; }
inline float panelHeightAt(float factorY) { return panel_design::Height * factorY; }

// The panel as a process's first start-up sizes it for a host's resolution (the design 1280
// wide): the resolution it takes, its factors and its size in twips. A resolution outside
// 16 bits, which the start-up cannot read, leaves it the design's as 0 does.
struct PanelExtent {
    std::int16_t resolution;
    float factorX, factorY;
    float width, height;  // twips
    // On a screen of so many twips per pixel, by the one pixel rule.
    PixelSize pixels(float twipsPerPixelX, float twipsPerPixelY) const {
        return pixelSize(width, height, twipsPerPixelX, twipsPerPixelY);
    }
};
PanelExtent panelExtent(std::int32_t hostResolution);

// Fits one element to the host's resolution: font, mirroring, then Height, Left,
// Top and Width, each explicit when not 0 and rescaled otherwise. Empties Element.
void PosObjekt(Module& module, Dispatch*& Element, float& Height, float& Left, float& Top, float& Width,
               bool& ScaleFont, std::int16_t& MinFontSize, std::int16_t& DesignResolution,
               std::int16_t& DesignTwipsPerPixelX, std::int16_t& DesignTwipsPerPixelY, bool& NoMirror);

// Loads a picture named relative to the host's file tree; on failure tells the
// operator and returns no picture. Never reports and never fails.
PictureRef HoleBild(Module& module, const std::string& PictureName);

}  // namespace sorvanel
