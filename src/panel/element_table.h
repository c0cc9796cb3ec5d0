#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanel {

enum class ElementName : std::uint8_t {
    Header, TimerLappen, Timer, Fußzeile, Überschrift, Lappen, Countdown, SauberBlasen
};

// An element of the panel; only the bubbles carry an index.
struct ElementId {
    ElementName name;
    int index = -1;
    bool operator==(const ElementId&) const = default;
};

// Label stays the last: tables by kind end with it.
enum class ElementKind : std::uint8_t { HeaderBar, Timer, FooterBar, LanguageLabel, Image, Label };

// The host's own controls on the panel: the header bar, the footer key bar and the language label.
constexpr bool isOutsideControl(ElementKind kind) {
    return kind == ElementKind::HeaderBar || kind == ElementKind::FooterBar || kind == ElementKind::LanguageLabel;
}

enum class Artwork : std::uint8_t { None, Cloth, Bubble };

// Colours in the container's notation &H00BBGGRR.
using Color = std::uint32_t;

// The stored settings of one element, in twips of the 1280 x 1024 design.
struct ElementSettings {
    ElementId id;
    ElementKind kind;
    float left = 0, top = 0, width = 0, height = 0;
    std::int32_t interval = 0;      // timers, ms
    bool enabled = false;           // timers
    bool visible = true;
    Artwork picture = Artwork::None;  // images, shown stretched
    std::string_view caption;
    std::string_view fontName;
    std::int16_t fontWeight = 400;
    float fontSize = 0;             // points
    std::int16_t alignment = 0;     // 0 left, 1 right, 2 centre
    bool transparent = false;
    Color foreColor = 0x00000000;
    Color backColor = 0x00C0C0C0;
    std::string_view indexString;   // language labels
    std::string_view className;     // what the element reports as its class
};

namespace panel_design {
inline constexpr std::int16_t Resolution = 1280;  // pixels: the screen width the panel is designed on
inline constexpr float Width = 19200;   // twips: 1280 pixels at 15 twips per pixel
inline constexpr float Height = 15360;  // twips: 1024 pixels
inline constexpr Color BackColor = 0x00C0C0C0;
inline constexpr Color White = 0x00FFFFFF;
inline constexpr Color Grey = 0x00808080;
inline constexpr int BubbleCount = 6;
}  // namespace panel_design

// Every element of the panel in its stored order.
extern const std::array<ElementSettings, 13> ElementTable;

const ElementSettings& settingsOf(ElementId id);

// "Fußzeile", "SauberBlasen"
std::string_view nameOf(ElementName name);
// "Fußzeile", "SauberBlasen(3)"
std::string displayName(ElementId id);

}  // namespace sorvanel
