#include "map/geometry/WebMercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WebMercator {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr int kMaxZoom = 30;
}  // namespace

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

QPointF toWorldPixel(const GeoPoint& point, double zoom) {
    const double size = worldSize(zoom);
    const double lat = std::clamp(point.lat(), -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
    const double x = (point.lng() + 180.0) / 360.0 * size;
    // asinh(tan) is the Mercator ordinate; it stays finite inside the clamp.
    const double y = (1.0 - std::asinh(std::tan(lat)) / kPi) / 2.0 * size;
    return {x, y};
}

GeoPoint fromWorldPixel(const QPointF& pixel, double zoom) {
    const double size = worldSize(zoom);
    const double y = std::clamp(pixel.y(), 0.0, size);
    // Shifted before it is scaled: nothing for a fused multiply-add to change.
    const double lng = (pixel.x() / size - 0.5) * 360.0;  // GeoPoint wraps it
    const double lat = std::atan(std::sinh(kPi * (1.0 - 2.0 * y / size))) * 180.0 / kPi;
    return GeoPoint(lat, lng);
}

TileKey tileAt(const GeoPoint& point, int zoom) {
    // Clamping comes before the shift below, so 1 << zoom fits an int. The returned key carries
    // the clamped zoom, not the one asked for.
    zoom = std::clamp(zoom, 0, kMaxZoom);
    const QPointF p = toWorldPixel(point, zoom);
    const int last = (1 << zoom) - 1;
    const auto index = [last](double pixel) {
        // At zoom 1 the world is 512 pixels wide and last is 1: longitude 180 gives pixel 512 and
        // index 2, which is pulled back to 1.
        return static_cast<int>(std::clamp(std::floor(pixel / kTileSize), 0.0, double(last)));
    };
    return {zoom, index(p.x()), index(p.y())};
}

GeoBounds tileBounds(const TileKey& key) {
    const double x0 = double(key.x) * kTileSize;
    const double y0 = double(key.y) * kTileSize;
    const GeoPoint northWest = fromWorldPixel({x0, y0}, key.z);
    const GeoPoint southEast = fromWorldPixel({x0 + kTileSize, y0 + kTileSize}, key.z);
    // The east edge of the last column is +180, which fromWorldPixel keeps.
    return {GeoPoint(southEast.lat(), northWest.lng()), GeoPoint(northWest.lat(), southEast.lng())};
}

}  // namespace WebMercator
