/*
 * Keeps the surface's state and reports each access made through the Surface interface to an
 * optional observer. A write runs before, changes the state and then runs the matching after hook.
 * Hooks may throw: a throw from before leaves the state as it was, while one from an after hook
 * comes when the new value is already stored.
 */
#include "platform/surface_model.h"

namespace sorvanel {

float SurfaceModel::width() {
    if (observer_) observer_->before(*this, SurfaceOp::GetWidth);
    return width_;
}

float SurfaceModel::height() {
    if (observer_) observer_->before(*this, SurfaceOp::GetHeight);
    return height_;
}

void SurfaceModel::setWidth(float twips) {
    if (observer_) observer_->before(*this, SurfaceOp::Width);
    width_ = twips;
    if (observer_) observer_->afterSize(*this, SurfaceOp::Width);
}

void SurfaceModel::setHeight(float twips) {
    if (observer_) observer_->before(*this, SurfaceOp::Height);
    height_ = twips;
    if (observer_) observer_->afterSize(*this, SurfaceOp::Height);
}

// Runs no hook, so a size change that comes from the container does not reach the observer as a
// write by the panel.
void SurfaceModel::resizeTo(float width, float height) {
    width_ = width;
    height_ = height;
}

void SurfaceModel::setAutoRedraw(bool on) {
    if (observer_) observer_->before(*this, SurfaceOp::AutoRedraw);
    autoRedraw_ = on;
    if (observer_) observer_->afterAutoRedraw(*this);
}

void SurfaceModel::setPicture(PictureRef picture) {
    if (observer_) observer_->before(*this, SurfaceOp::Picture);
    picture_ = std::move(picture);
    if (observer_) observer_->afterPicture(*this);
}

void SurfaceModel::line(float x1, float y1, float x2, float y2, Color color) {
    stroke(Stroke::Kind::Line, x1, y1, x2, y2, color);
}

void SurfaceModel::box(float x1, float y1, float x2, float y2, Color color) {
    stroke(Stroke::Kind::Box, x1, y1, x2, y2, color);
}

void SurfaceModel::stroke(Stroke::Kind kind, float x1, float y1, float x2, float y2, Color color) {
    if (observer_) observer_->before(*this, kind == Stroke::Kind::Line ? SurfaceOp::Line : SurfaceOp::Box);
    Stroke s{kind, x1, y1, x2, y2, color, autoRedraw_};
    // With autoRedraw_ off the stroke is not kept, and afterStroke is the one place that still
    // receives it.
    if (autoRedraw_) persistent_.push_back(s);
    if (observer_) observer_->afterStroke(*this, s);
}

}  // namespace sorvanel
