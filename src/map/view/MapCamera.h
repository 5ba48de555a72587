#pragma once
// Where a map view looks: a centre, a zoom that may be fractional, and the size
// of the view. One view unit is one tile pixel at the camera's zoom, so a view
// of 480 units at zoom 13 shows 480 pixels of the zoom-13 world. The centre is
// kept as a fraction of the Web Mercator square (x east from -180 degrees, y
// south from the top), which stays exact at every zoom. A plain value.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "map/geometry/GeoPoint.h"

// The tiles of one zoom level that cover an area. Columns are not wrapped (the
// caller wraps them into [0, 2^level)); rows are limited to the world.
struct TileRange {
    int level = 0;
    int x0 = 0, x1 = -1;  // inclusive
    int y0 = 0, y1 = -1;  // inclusive
    bool isEmpty() const { return x1 < x0 || y1 < y0; }
    int count() const { return isEmpty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

struct MapCamera {
    QPointF centre{0.5, 0.5};
    double zoom = 1.0;
    QSizeF size;

    static QPointF toWorld(const GeoPoint& point);
    static GeoPoint fromWorld(QPointF world);

    // Units across the whole world at this zoom.
    double worldUnits() const;
    // View-local units (0,0 at the top left) of a point, taking the copy of the
    // world nearest the centre, so that markers near the antimeridian show.
    QPointF toLocal(const GeoPoint& point) const;
    GeoPoint fromLocal(QPointF local) const;
    // The view's area, grown by `margin` units on each side, in world fractions
    // (x may run outside [0, 1] where the view crosses the antimeridian).
    QRectF worldArea(double margin = 0.0) const;
    TileRange tiles(int level, double margin = 0.0) const;

    // Moves the centre, wrapping x round the world and keeping y on it.
    void setCentre(QPointF world);
};
