// The module's entry points for the page (page.js and the element call them by these names).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/panel_fit.h"
#include "web/platform/web_panel.h"

using sorvanel::web::WebPanel;

namespace {

// What the last call that hands out a text or numbers gave, kept until the next such call.
std::string lastText;
std::vector<std::int32_t> lastNumbers;

}  // namespace

extern "C" {

// A panel for the page's screen object number id; tree is its folder in the module's file
// system ("" for none), seed is used where hasSeed.
EMSCRIPTEN_KEEPALIVE WebPanel* sorvanel_panel_create(int id, const char* tree, const char* language, int hasSeed,
                                                     std::uint32_t seed) {
    sorvanel::web::PageSetup setup{tree, language, std::nullopt};
    if (hasSeed) setup.seed = seed;
    return new WebPanel(id, setup);
}

EMSCRIPTEN_KEEPALIVE void sorvanel_panel_start(WebPanel* panel) { panel->start(); }
EMSCRIPTEN_KEEPALIVE void sorvanel_panel_destroy(WebPanel* panel) { delete panel; }
EMSCRIPTEN_KEEPALIVE void sorvanel_panel_let_go(WebPanel* panel, int gone) { panel->letGo(gone); }
EMSCRIPTEN_KEEPALIVE void sorvanel_panel_tick(WebPanel* panel, int timer) { panel->tick(timer); }
EMSCRIPTEN_KEEPALIVE void sorvanel_panel_refresh(WebPanel* panel) { panel->refresh(); }

EMSCRIPTEN_KEEPALIVE int sorvanel_pointer_down(WebPanel* panel, int pointer, int x, int y) {
    return panel->pointerDown(pointer, x, y);
}
EMSCRIPTEN_KEEPALIVE void sorvanel_pointer_up(WebPanel* panel, int pointer, int x, int y) { panel->pointerUp(pointer, x, y); }
EMSCRIPTEN_KEEPALIVE void sorvanel_pointer_cancel(WebPanel* panel, int pointer) { panel->pointerCancel(pointer); }

// The background: its colour (&H00BBGGRR), its picture's file, and its persistent strokes as
// a count followed by six numbers each (box, x1, y1, x2, y2, colour).
EMSCRIPTEN_KEEPALIVE int sorvanel_back_color(WebPanel* panel) { return static_cast<int>(panel->scene().backColor()); }
EMSCRIPTEN_KEEPALIVE const char* sorvanel_background_picture(WebPanel* panel) {
    lastText = panel->backgroundPicture();
    return lastText.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::int32_t* sorvanel_strokes(WebPanel* panel) {
    const auto strokes = panel->scene().persistentStrokes();
    lastNumbers.assign(1, static_cast<std::int32_t>(strokes.size()));
    for (const sorvanel::PixelStroke& s : strokes)
        lastNumbers.insert(lastNumbers.end(), {s.kind == sorvanel::Stroke::Kind::Box, s.x1, s.y1, s.x2, s.y2,
                                               static_cast<std::int32_t>(s.color)});
    return lastNumbers.data();
}

// The resolution of the largest panel that fits a room of that many CSS pixels.
EMSCRIPTEN_KEEPALIVE int sorvanel_fit_resolution(int width, int height) {
    using sorvanel::web::WebPlatform;
    return sorvanel::fitPanel(std::nullopt, WebPlatform::TwipsPerPixel, WebPlatform::TwipsPerPixel,
                              [&](sorvanel::PixelSize panel) { return panel.width <= width && panel.height <= height; })
        .resolution;
}

// The pixels the page is to decode a picture file of its tree with, 0 for none: a file whose
// header claims a picture some panel could show.
EMSCRIPTEN_KEEPALIVE double sorvanel_decodable_picture(const char* fileName) {
    const auto size = sorvanel::web::decodablePicture(fileName);
    return size ? static_cast<double>(size->width) * static_cast<double>(size->height) : 0;
}
}
