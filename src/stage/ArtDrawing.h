#pragma once
// A drawn piece of art: one part of an SVG asset, rendered at its own bounds.
// Shared renderers make many instances of the same asset cheap.
#include "stage/ArtPicture.h"
#include "stage/DisplayObject.h"

class ArtDrawing : public DisplayObject {
public:
    // `bounds` is where the drawing lies in local coordinates.
    ArtDrawing(ArtPicture picture, QRectF bounds);

    QRectF contentBounds() const override { return bounds_; }
    void paintContent(QPainter& painter) const override;
    Description describe() const override;
    bool hitTestContent(QPointF local) const override { return bounds_.contains(local); }

private:
    ArtPicture picture_;
    QRectF bounds_;
};
