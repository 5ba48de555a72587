#pragma once
// A container part of an SVG asset: its own unnamed drawing beneath its named
// children. Art, the root of an asset, is one too.
#include <QSvgRenderer>
#include <memory>

#include "stage/DisplayContainer.h"

class ArtGroup : public DisplayContainer {
public:
    ArtGroup() = default;
    void setBaseDrawing(std::shared_ptr<QSvgRenderer> renderer, QRectF bounds);

    QRectF contentBounds() const override { return baseBounds_; }
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override {
        return base_ && baseBounds_.contains(local);
    }

private:
    std::shared_ptr<QSvgRenderer> base_;
    QRectF baseBounds_;
};
