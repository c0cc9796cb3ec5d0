#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/surface_model.h"

// What a picture file claims to be before anything of it is decoded, and how large a picture
// a host shows at all: a file of a few kilobytes can claim a picture of hundreds of megabytes,
// and only its header tells.
namespace sorvanel {

// How many times as wide and as high as it is shown a picture may claim to be. A larger
// one is refused unread.
inline constexpr int BackgroundScaleLimit = 2;  // the panel's background, shown from its top left corner
inline constexpr int KeyPictureScaleLimit = 4;  // a footer key's picture, scaled down to fit its key

struct PictureSize {
    std::int64_t width = 0, height = 0;
    bool operator==(const PictureSize&) const = default;
};

// How much of a file's beginning pictureSize may need: a JPEG's size can stand behind
// its metadata.
inline constexpr std::size_t PictureHeadBytes = 256 * 1024;

// The first bytes of a file (PictureHeadBytes unless told), or all of it when it is shorter.
std::string pictureHead(InputFile& file, std::size_t bytes = PictureHeadBytes);

// The size the header of a bitmap (BMP), GIF, PNG or JPEG file claims, from the file's first
// bytes; nothing for another format, a header without a size, or one beyond head. A GIF
// claims the larger of its screen and its first image each way, as either may be decoded.
std::optional<PictureSize> pictureSize(std::string_view head);

// Whether a picture whose header claims claimed may be decoded to be shown in room pixels:
// at most scaleLimit times as wide and as high. One whose header tells no size never may.
bool withinBound(const std::optional<PictureSize>& claimed, PictureSize room, int scaleLimit);

// How large a picture a loader decodes for one place: the pixels it is shown in and how many
// times that a header may claim (withinBound).
struct PictureBound {
    PictureSize room;
    int scaleLimit = 1;
    bool admits(const std::optional<PictureSize>& claimed) const { return withinBound(claimed, room, scaleLimit); }
};

// The most bytes a file may hold for a picture of the claimed size, where a loader takes the
// whole file in: eight a pixel, what the widest pixels of the four formats take unpacked
// (a PNG of 16 bits a channel), and its head besides.
std::uint64_t pictureFileLimit(PictureSize claimed);

// Which panel's background a picture loaded now is, and so in how many pixels it is shown:
// the only picture the control loads is its panel's background, during one of that panel's
// procedures, which a platform runs inside an Of.
class PanelBackground {
public:
    // While one lives, the pictures loaded are the background of the panel with this
    // surface. background may be null, for a platform that bounds no pictures.
    class Of {
    public:
        Of(PanelBackground* background, const SurfaceModel& surface)
            : background_(background), previous_(background ? background->surface_ : nullptr) {
            if (background_) background_->surface_ = &surface;
        }
        ~Of() {
            if (background_) background_->surface_ = previous_;
        }
        Of(const Of&) = delete;
        Of& operator=(const Of&) = delete;

    private:
        PanelBackground* background_;
        const SurfaceModel* previous_;
    };

    // The pixels a picture loaded now is shown in, at the screen's twips per pixel: its
    // panel's size, or else that of the largest panel, 1280 × 1024 at 15 twips a pixel.
    PictureSize shown(float twipsPerPixelX, float twipsPerPixelY) const;

private:
    const SurfaceModel* surface_ = nullptr;
};

}  // namespace sorvanel
