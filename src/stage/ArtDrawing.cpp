#include "stage/ArtDrawing.h"

#include <QPainter>

ArtDrawing::ArtDrawing(std::shared_ptr<QSvgRenderer> renderer, QRectF bounds)
    : renderer_(std::move(renderer)), bounds_(bounds) {}

void ArtDrawing::paintContent(QPainter& painter) const {
    if (renderer_) renderer_->render(&painter, bounds_);
}
