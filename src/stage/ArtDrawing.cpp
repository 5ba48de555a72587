/*
 * Paints or describes one picture at fixed bounds; the description points into this object, so it
 * must not outlive it.
 */
#include "stage/ArtDrawing.h"

ArtDrawing::ArtDrawing(ArtPicture picture, QRectF bounds)
    : picture_(std::move(picture)), bounds_(bounds) {}

void ArtDrawing::paintContent(QPainter& painter) const {
    picture_.draw(painter, bounds_, this, /*animating=*/false);
}

DisplayObject::Description ArtDrawing::describe() const {
    Description d;
    d.picture = &picture_;
    d.pictureBounds = bounds_;
    return d;
}
