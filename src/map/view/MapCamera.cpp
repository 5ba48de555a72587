/*
 * Converts between geographic points, fractions of the world square and view units. Each
 * conversion to or from view units measures from the centre, which sits in the middle of the view,
 * and scales by worldUnits().
 */
#include "map/view/MapCamera.h"

#include <algorithm>
#include <cmath>

#include "map/geometry/WebMercator.h"

QPointF MapCamera::toWorld(const GeoPoint& point) {
    return WebMercator::toWorldPixel(point, 0) / WebMercator::kTileSize;
}

GeoPoint MapCamera::fromWorld(QPointF world) {
    return WebMercator::fromWorldPixel(world * WebMercator::kTileSize, 0);
}

double MapCamera::worldUnits() const {
    return WebMercator::worldSize(zoom);
}

QPointF MapCamera::toLocal(const GeoPoint& point) const {
    QPointF d = toWorld(point) - centre;
    // One turn is enough while both x values lie in [0, 1]. With the centre at 0.99 and the point
    // at 0.01, d is -0.98 and becomes 0.02: just to the right.
    if (d.x() > 0.5) d.rx() -= 1.0;
    if (d.x() < -0.5) d.rx() += 1.0;
    const double units = worldUnits();
    return {size.width() / 2 + d.x() * units, size.height() / 2 + d.y() * units};
}

GeoPoint MapCamera::fromLocal(QPointF local) const {
    const double units = worldUnits();
    const QPointF d((local.x() - size.width() / 2) / units,
                    (local.y() - size.height() / 2) / units);
    return fromWorld(centre + d);
}

QRectF MapCamera::worldArea(double margin) const {
    const double units = worldUnits();
    const double halfW = (size.width() / 2 + margin) / units;
    const double halfH = (size.height() / 2 + margin) / units;
    return QRectF(centre.x() - halfW, centre.y() - halfH, 2 * halfW, 2 * halfH);
}

TileRange MapCamera::tiles(int level, double margin) const {
    const double n = std::exp2(level);
    const QRectF area = worldArea(margin);
    TileRange r;
    r.level = level;
    // A tile whose edge only touches the area's far edge is not in it.
    r.x0 = int(std::floor(area.left() * n));
    // At level 2 (n = 4) a right edge of 0.5 gives ceil(2) - 1 = 1, leaving out column 2, which
    // starts there.
    r.x1 = int(std::ceil(area.right() * n)) - 1;
    r.y0 = std::max(0, int(std::floor(area.top() * n)));
    r.y1 = std::min(int(n) - 1, int(std::ceil(area.bottom() * n)) - 1);
    // Wider than the world: each column once.
    if (r.x1 - r.x0 + 1 > int(n)) r.x1 = r.x0 + int(n) - 1;
    return r;
}

void MapCamera::setCentre(QPointF world) {
    // floor() rounds down for negatives too: -0.25 + 1 = 0.75.
    const double x = world.x() - std::floor(world.x());
    centre = QPointF(x, std::clamp(world.y(), 0.0, 1.0));
}
