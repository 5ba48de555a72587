#include "stage/ArtDrawing.h"

#include <QPainter>

#include "stage/ArtImageCache.h"

ArtDrawing::ArtDrawing(std::shared_ptr<QSvgRenderer> renderer, QRectF bounds)
    : renderer_(std::move(renderer)), bounds_(bounds) {}

void ArtDrawing::paintContent(QPainter& painter) const {
    if (renderer_) ArtImageCache::draw(painter, *renderer_, bounds_);
}
