#pragma once
// A raster picture drawn at its pixel size in design units (scale it to resize).
#include <QImage>

#include "stage/DisplayObject.h"

class Bitmap : public DisplayObject {
public:
    Bitmap() = default;
    explicit Bitmap(QImage image) : image_(std::move(image)) {}

    const QImage& image() const { return image_; }
    void setImage(QImage image);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    QRectF contentBounds() const override { return QRectF(QPointF(0, 0), image_.size()); }
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override { return contentBounds().contains(local); }

private:
    QImage image_;
    bool smoothing_ = true;
};
