#pragma once
// A container part of an SVG asset: its own unnamed drawing beneath its named
// children. Art, the root of an asset, is one too.
#include "stage/ArtPicture.h"
#include "stage/DisplayContainer.h"

class ArtGroup : public DisplayContainer {
public:
    ArtGroup() = default;
    void setBaseDrawing(ArtPicture picture, QRectF bounds);

    QRectF contentBounds() const override { return baseBounds_; }
    void paintContent(QPainter& painter) const override;
    Description describe() const override;
    bool hitTestContent(QPointF local) const override {
        return !base_.isNull() && baseBounds_.contains(local);
    }

private:
    ArtPicture base_;
    QRectF baseBounds_;
};
