/*
 * Paints an image at the local origin and requests a redraw when it changes.
 */
#include "stage/Bitmap.h"

#include <QPainter>

void Bitmap::setImage(QImage image) {
    // Marks the old image's area before its size is lost.
    willChange();
    image_ = std::move(image);
    invalidateContent();
}

void Bitmap::setSmoothing(bool v) {
    smoothing_ = v;
    invalidateContent();
}

void Bitmap::paintContent(QPainter& painter) const {
    if (image_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_);
    painter.drawImage(QPointF(0, 0), image_);
}
