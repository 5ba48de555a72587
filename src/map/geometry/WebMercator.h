#pragma once
// Web Mercator (EPSG:3857) as used by slippy-map tiles: the world is a square of
// 256 * 2^zoom pixels, x growing east from longitude -180, y growing south from
// latitude +85.0511 (the latitude that makes the square). Zoom may be
// fractional, as it is while a zoom animates. Plain free functions; no state.
#include <QPointF>

#include "map/geometry/GeoBounds.h"
#include "map/geometry/GeoPoint.h"
#include "map/geometry/TileKey.h"

namespace WebMercator {

inline constexpr int kTileSize = 256;
// atan(sinh(pi)) in degrees: beyond it the projection runs off the square.
inline constexpr double kMaxLatitude = 85.05112877980659;

// Side of the world square in pixels at `zoom`.
double worldSize(double zoom);

// Latitude is clamped to +-kMaxLatitude first, so the poles land on the edges.
QPointF toWorldPixel(const GeoPoint& point, double zoom);

// The inverse of toWorldPixel. x outside the square wraps round the world;
// y outside it is clamped to the square's edges.
GeoPoint fromWorldPixel(const QPointF& pixel, double zoom);

// The tile of zoom level `zoom` (0..30) that holds the point. Points on the
// east or south edge of the world belong to the last column or row.
TileKey tileAt(const GeoPoint& point, int zoom);

// The area a tile covers.
GeoBounds tileBounds(const TileKey& key);

}  // namespace WebMercator
