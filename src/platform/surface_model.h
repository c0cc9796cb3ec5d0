#pragma once

#include <cstdint>
#include <vector>

#include "panel/element_table.h"
#include "platform/container.h"

namespace sorvanel {

struct Stroke {
    enum class Kind { Line, Box };
    Kind kind;
    float x1, y1, x2, y2;
    Color color;
    bool persistent;  // drawn while persistent drawing was on
};

class SurfaceModel;

// The operations of the panel's surface, as a platform sees them.
enum class SurfaceOp : std::uint8_t { GetWidth, GetHeight, Width, Height, AutoRedraw, Picture, Line, Box };

// What a platform does around the surface's operations; any hook may throw, and a
// platform overrides only what it uses.
class SurfaceObserver {
public:
    virtual ~SurfaceObserver() = default;
    virtual void before(SurfaceModel&, SurfaceOp) {}
    // After the width or the height was set: SurfaceOp::Width or SurfaceOp::Height.
    virtual void afterSize(SurfaceModel&, SurfaceOp /*dimension*/) {}
    virtual void afterAutoRedraw(SurfaceModel&) {}
    virtual void afterPicture(SurfaceModel&) {}
    virtual void afterStroke(SurfaceModel&, const Stroke&) {}
};

// The panel's surface as every platform keeps it: size in twips, persistent
// drawing, the background picture and the strokes drawn so far.
class SurfaceModel : public Surface {
public:
    explicit SurfaceModel(SurfaceObserver* observer = nullptr) : observer_(observer) {}

    float width() override;
    float height() override;
    void setWidth(float twips) override;
    void setHeight(float twips) override;
    void setAutoRedraw(bool on) override;
    void setPicture(PictureRef picture) override;
    void line(float x1, float y1, float x2, float y2, Color color) override;
    void box(float x1, float y1, float x2, float y2, Color color) override;

    // The container's own change of the size, before it tells the panel.
    void resizeTo(float width, float height);

    float currentWidth() const { return width_; }
    float currentHeight() const { return height_; }
    bool autoRedraw() const { return autoRedraw_; }
    Color backColor() const { return panel_design::BackColor; }
    const PictureRef& picture() const { return picture_; }
    // Strokes that belong to the persistent background.
    const std::vector<Stroke>& persistentStrokes() const { return persistent_; }

    void setObserver(SurfaceObserver* observer) { observer_ = observer; }

private:
    void stroke(Stroke::Kind kind, float x1, float y1, float x2, float y2, Color color);

    SurfaceObserver* observer_;
    float width_ = panel_design::Width;
    float height_ = panel_design::Height;
    bool autoRedraw_ = false;
    PictureRef picture_;
    std::vector<Stroke> persistent_;
};

}  // namespace sorvanel
