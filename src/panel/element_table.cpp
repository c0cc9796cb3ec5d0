/*
 * Holds the design of the panel as a constant table and finds entries in it. Small builders fill
 * in what elements of one kind share, the table lists their results, and settingsOf searches it by
 * the whole id, name and index together.
 */
#include "panel/element_table.h"

#include <stdexcept>

namespace sorvanel {
namespace {

constexpr std::string_view LucidaSans = "Lucida Sans Unicode";

// Each bubble is 735 by 855 twips, 49 by 57 pixels at 15 twips per pixel; the index tells them
// apart, since they share one name.
constexpr ElementSettings bubble(int index, float left, float top) {
    ElementSettings s{{ElementName::SauberBlasen, index}, ElementKind::Image, left, top, 735, 855};
    s.picture = Artwork::Bubble;
    s.className = "Image";
    return s;
}

constexpr ElementSettings make(ElementName name, ElementKind kind, float left, float top, float width,
                               float height, std::string_view className) {
    ElementSettings s{{name}, kind, left, top, width, height};
    s.className = className;
    return s;
}

constexpr ElementSettings timer(ElementName name, std::int32_t interval, bool enabled) {
    ElementSettings s{{name}, ElementKind::Timer};
    s.interval = interval;
    s.enabled = enabled;
    s.className = "Timer";
    return s;
}

constexpr ElementSettings heading() {
    ElementSettings s = make(ElementName::Überschrift, ElementKind::LanguageLabel, 0, 1560, 19200, 680, "VWSINDEX");
    s.indexString = "@Sorvanel.0";
    s.fontName = LucidaSans;
    s.fontWeight = 700;
    s.fontSize = 26.25f;
    s.alignment = 2;
    s.transparent = true;
    return s;
}

constexpr ElementSettings cloth() {
    ElementSettings s = make(ElementName::Lappen, ElementKind::Image, 15795, 5475, 3360, 4650, "Image");
    s.picture = Artwork::Cloth;
    return s;
}

// The box is centred across the panel: 7440 + 4320 / 2 = 9600, half of 19200. Pressing the exit
// key writes CountdownValue over the stored caption.
constexpr ElementSettings countdown() {
    ElementSettings s = make(ElementName::Countdown, ElementKind::Label, 7440, 3975, 4320, 8175, "Label");
    s.caption = "5";
    s.fontName = LucidaSans;
    s.fontWeight = 700;
    s.fontSize = 300;
    s.alignment = 2;
    s.transparent = true;
    s.foreColor = 0x00000000;
    s.backColor = 0x00C0C0C0;
    return s;
}

}  // namespace

// Bubbles stand in the order 3, 5, 2, 1, 4, 0, so a table position says nothing about a bubble's
// index.
const std::array<ElementSettings, 13> ElementTable = {
    make(ElementName::Header, ElementKind::HeaderBar, 0, 0, 19200, 1560, "Header"),
    timer(ElementName::TimerLappen, 100, true),
    timer(ElementName::Timer, 1000, false),
    make(ElementName::Fußzeile, ElementKind::FooterBar, 0, 13740, 19200, 1620, "Fußzeile"),
    heading(),
    cloth(),
    countdown(),
    bubble(3, 9375, 7710),
    bubble(5, 3840, 9075),
    bubble(2, 8835, 4545),
    bubble(1, 5550, 4800),
    bubble(4, 8220, 10965),
    bubble(0, 2505, 3945),
};

// A bubble needs its index: SauberBlasen with the default -1 matches no entry and throws, as does
// index 6. The returned reference points into the static table, not to a copy.
const ElementSettings& settingsOf(ElementId id) {
    for (const ElementSettings& s : ElementTable)
        if (s.id == id) return s;
    throw std::invalid_argument("no such element: " + displayName(id));
}

// There is no default case, so compilers can warn when a new enumerator lacks a name; the final
// return serves values outside the enumeration.
std::string_view nameOf(ElementName name) {
    switch (name) {
    case ElementName::Header: return "Header";
    case ElementName::TimerLappen: return "TimerLappen";
    case ElementName::Timer: return "Timer";
    case ElementName::Fußzeile: return "Fußzeile";
    case ElementName::Überschrift: return "Überschrift";
    case ElementName::Lappen: return "Lappen";
    case ElementName::Countdown: return "Countdown";
    case ElementName::SauberBlasen: return "SauberBlasen";
    }
    return "?";
}

std::string displayName(ElementId id) {
    std::string s(nameOf(id.name));
    if (id.index >= 0) s += "(" + std::to_string(id.index) + ")";
    return s;
}

}  // namespace sorvanel
