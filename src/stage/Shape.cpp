/*
 * Records vector shapes as a list of items, each a path with the fill and line style current when
 * it was added, and goes through that list to paint, measure, hit-test or mask. The drawing calls
 * all end in add(), which copies the current styles, so setting a style alters nothing already
 * drawn. The list is changed only between willChange() and invalidateContent(); style calls alone
 * invoke neither.
 */
#include "stage/Shape.h"

#include <QPainter>
#include <algorithm>

void Shape::clear() {
    willChange();
    items_.clear();
    fill_.reset();
    stroke_.reset();
    invalidateContent();
}

void Shape::beginFill(const QColor& color, double alpha) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    fill_ = QBrush(c);
}

void Shape::endFill() {
    fill_.reset();
}

void Shape::lineStyle(double thickness, const QColor& color, double alpha) {
    // Written as a negation so that NaN, like zero or less, means no line.
    if (!(thickness > 0)) {
        stroke_.reset();
        return;
    }
    QColor c = color;
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    stroke_ = QPen(c, thickness);
}

void Shape::noLine() {
    stroke_.reset();
}

void Shape::add(QPainterPath path) {
    willChange();
    items_.push_back({std::move(path), fill_, stroke_});
    invalidateContent();
}

QPainterPath Shape::roundRectPath(const QRectF& r, const CornerRadii& c) {
    // Each radius is limited to half the shorter side, so corners never overlap.
    const double limit = std::min(r.width(), r.height()) / 2;
    const double tl = std::clamp(c.topLeft, 0.0, limit), tr = std::clamp(c.topRight, 0.0, limit);
    const double br = std::clamp(c.bottomRight, 0.0, limit),
                 bl = std::clamp(c.bottomLeft, 0.0, limit);
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    // Qt counts angles anticlockwise from three o'clock, so sweeping -90 from 90 runs clockwise on
    // screen, from the top edge to the right one. With a zero radius the two lines simply meet in
    // a sharp corner.
    if (tr > 0) p.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    if (br > 0) p.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) p.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    if (tl > 0) p.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
    p.closeSubpath();
    return p;
}

void Shape::drawRect(double x, double y, double w, double h) {
    QPainterPath p;
    p.addRect(x, y, w, h);
    add(std::move(p));
}

void Shape::drawRoundRect(double x, double y, double w, double h, const CornerRadii& radii) {
    add(roundRectPath(QRectF(x, y, w, h), radii));
}

void Shape::drawCircle(double cx, double cy, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    add(std::move(p));
}

void Shape::drawPath(const QPainterPath& path) {
    add(path);
}

QRectF Shape::contentBounds() const {
    QRectF r;
    for (const Item& i : items_) {
        QRectF b = i.path.boundingRect();
        if (i.stroke) {
            const double h = i.stroke->widthF() / 2;
            b.adjust(-h, -h, h, h);
        }
        r = r.isNull() ? b : r.united(b);
    }
    return r;
}

void Shape::paintContent(QPainter& painter) const {
    for (const Item& i : items_) {
        // Both are set for every item, so that no style carries over from the one before.
        painter.setBrush(i.fill ? *i.fill : Qt::NoBrush);
        painter.setPen(i.stroke ? *i.stroke : QPen(Qt::NoPen));
        painter.drawPath(i.path);
    }
}

bool Shape::hitTestContent(QPointF local) const {
    // A stroked item is hit anywhere in its path's bounding box, so the inside of an outlined
    // circle counts, and so do the box's corners.
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) {
        return (i.fill && i.path.contains(local)) ||
               (i.stroke && i.path.boundingRect().contains(local));
    });
}

QPainterPath Shape::maskPath() const {
    // Only the outlines matter here: an item with neither fill nor line still masks, and a line's
    // thickness adds nothing.
    QPainterPath all;
    for (const Item& i : items_) all.addPath(i.path);
    return all;
}
