#include "stage/ArtDrawing.h"

ArtDrawing::ArtDrawing(ArtPicture picture, QRectF bounds)
    : picture_(std::move(picture)), bounds_(bounds) {}

void ArtDrawing::paintContent(QPainter& painter) const {
    picture_.draw(painter, bounds_, this);
}

bool ArtDrawing::pictureOnDevice(const QTransform& toDevice, DevicePicture& out) const {
    return picture_.pictureOnDevice(bounds_, toDevice, out);
}
