#include "stage/ArtGroup.h"

void ArtGroup::setBaseDrawing(ArtPicture picture, QRectF bounds) {
    base_ = std::move(picture);
    baseBounds_ = bounds;
    invalidateContent();
}

void ArtGroup::paintContent(QPainter& painter) const {
    base_.draw(painter, baseBounds_, this);
}

bool ArtGroup::pictureOnDevice(const QTransform& toDevice, DevicePicture& out) const {
    return base_.pictureOnDevice(baseBounds_, toDevice, out);
}
