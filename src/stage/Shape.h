/*
 * An Item owns its path, brush and pen by value, separate from the shape's single fill_ and
 * stroke_, so one shape can hold items in several styles at once. The shape's bounds, painting,
 * hit test and mask outline all come through DisplayObject overrides.
 */
#pragma once
// Vector drawing: rectangles with a radius per corner, circles and paths, each
// with an optional fill and stroke. Also serves as a mask (its filled outline).
#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <optional>
#include <vector>

#include "stage/DisplayObject.h"

// The fields run clockwise from the top left, and brace initialisation depends on that order: {4,
// 4, 0, 0} rounds the two top corners only. Corners left out stay square, at 0.
struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
};

class Shape : public DisplayObject {
public:
    void clear();
    void beginFill(const QColor& color, double alpha = 1.0);
    void endFill();
    void lineStyle(double thickness, const QColor& color = Qt::black, double alpha = 1.0);
    void noLine();

    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, const CornerRadii& radii);
    void drawCircle(double cx, double cy, double r);
    void drawPath(const QPainterPath& path);

    QRectF contentBounds() const override;
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override;
    QPainterPath maskPath() const override;

    static QPainterPath roundRectPath(const QRectF& r, const CornerRadii& radii);

private:
    struct Item {
        QPainterPath path;
        std::optional<QBrush> fill;
        std::optional<QPen> stroke;
    };
    void add(QPainterPath path);

    std::vector<Item> items_;
    std::optional<QBrush> fill_;
    std::optional<QPen> stroke_;
};
