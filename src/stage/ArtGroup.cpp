/*
 * Paints or describes a container's own picture, without its children.
 */
#include "stage/ArtGroup.h"

void ArtGroup::setBaseDrawing(ArtPicture picture, QRectF bounds) {
    base_ = std::move(picture);
    baseBounds_ = bounds;
    // Comes last, when both the picture and its bounds are new.
    invalidateContent();
}

void ArtGroup::paintContent(QPainter& painter) const {
    base_.draw(painter, baseBounds_, this, /*animating=*/false);
}

DisplayObject::Description ArtGroup::describe() const {
    Description d;
    d.picture = &base_;
    d.pictureBounds = baseBounds_;
    return d;
}
