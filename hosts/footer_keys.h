#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/services.h"
#include "hosts/picture_header.h"
#include "platform/element_model.h"
#include "platform/pixels.h"

// The footer key bar, the host's control at the bottom of the panel, as every stand-in shows
// it: eleven keys across the bar, each with its picture or its number, and a tap on keys 1 to
// 10 executing the key's function.
namespace sorvanel {

inline constexpr int FooterKeyCount = ElementModel::KeyCount;
inline constexpr int FooterExitKey = 11;

// Key 1 to 11 of a bar of that size in pixels: its share of the bar's width, less a gap of a
// sixteenth of the bar's height (at least 2 pixels) all round.
PixelRect footerKeyRect(int barWidth, int barHeight, int key);
// Where the key's picture or number goes: the key less its bevel of 3 pixels.
PixelRect footerKeyInside(const PixelRect& key);

// The visible key at that point of the bar, or 0; a bar that keeps its own keys says which
// are visible.
int footerKeyAt(const ElementModel& bar, int barWidth, int barHeight, int x, int y);
int footerKeyAt(const std::function<bool(int key)>& visible, int barWidth, int barHeight, int x, int y);

// Whether a picture whose header claims that size is shown on a key with that inside: it is
// scaled down to fit, so it may claim up to KeyPictureScaleLimit times the inside each way; a
// larger one, or one whose header tells no size, is refused unread and the key shows its number.
// A loader of a key's picture is given the bound.
PictureBound keyPictureBound(const PixelRect& inside);
PictureBound keyPictureBound(int barWidth, int barHeight, int key);
bool keyPictureAcceptable(const std::optional<PictureSize>& claimed, const PixelRect& inside);

// The function a tap on key executes: its TasteCode for keys 1 to 10, none for key 11 (the
// panel's countdown executes its function) or a key without one.
std::optional<std::int16_t> tappedFunction(const ElementModel& bar, int key);

// Executes it through the host's ExecuteFunction, with the host service that service gives (it
// is asked only when there is a function to execute). The bar is the host's: a failure goes to
// no messenger of the panel but to lastResort, as one line.
void executeTappedKey(const ElementModel& bar, int key, const std::function<HostService*()>& service,
                      const std::function<void(const std::string&)>& lastResort);

}  // namespace sorvanel
