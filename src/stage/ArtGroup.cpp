#include "stage/ArtGroup.h"

#include <QPainter>

void ArtGroup::setBaseDrawing(std::shared_ptr<QSvgRenderer> renderer, QRectF bounds) {
    base_ = std::move(renderer);
    baseBounds_ = bounds;
    invalidateContent();
}

void ArtGroup::paintContent(QPainter& painter) const {
    if (base_) base_->render(&painter, baseBounds_);
}
