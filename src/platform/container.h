#pragma once

#include <string>

#include "automation/dispatch.h"
#include "panel/element_table.h"
#include "platform/platform.h"

namespace sorvanel {

// The panel's own surface: size, persistent drawing, background picture, strokes.
class Surface {
public:
    virtual ~Surface() = default;
    virtual float width() = 0;
    virtual float height() = 0;
    virtual void setWidth(float twips) = 0;
    virtual void setHeight(float twips) = 0;
    // While on, strokes go into the persistent background that every repaint shows.
    virtual void setAutoRedraw(bool on) = 0;
    // The background picture, drawn at its own size from the top-left corner; empty for none.
    virtual void setPicture(PictureRef picture) = 0;
    virtual void line(float x1, float y1, float x2, float y2, Color color) = 0;
    // The outline of the rectangle spanned by the two corners.
    virtual void box(float x1, float y1, float x2, float y2, Color color) = 0;
};

class Image {
public:
    virtual ~Image() = default;
    virtual void setLeft(float twips) = 0;
    virtual void setTop(float twips) = 0;
    virtual void setVisible(bool visible) = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setVisible(bool visible) = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool enabled) = 0;
};

// The control container: holds the panel's elements and hands them out.
// Reaching an element fails when it does not exist (an outside control that
// could not be created, say).
class Container {
public:
    virtual ~Container() = default;
    virtual Surface& surface() = 0;
    virtual Image& image(ElementId id) = 0;
    virtual Label& label(ElementId id) = 0;
    virtual Timer& timer(ElementId id) = 0;
    // Any element by member name.
    virtual Dispatch& element(ElementId id) = 0;
};

}  // namespace sorvanel
