#include "stage/ArtGroup.h"

#include <QPainter>

#include "stage/ArtImageCache.h"

void ArtGroup::setBaseDrawing(std::shared_ptr<QSvgRenderer> renderer, QRectF bounds) {
    base_ = std::move(renderer);
    baseBounds_ = bounds;
    invalidateContent();
}

void ArtGroup::paintContent(QPainter& painter) const {
    if (base_) ArtImageCache::draw(painter, *base_, baseBounds_);
}
