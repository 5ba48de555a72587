// Prints the exact bits of the map's geometry over a fixed table of inputs, so
// that two builds of it, one allowed to fuse multiply and add and one not, can
// be compared byte for byte.
#include <QPointF>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "map/geometry/GeoBounds.h"
#include "map/geometry/GeoPoint.h"
#include "map/geometry/WebMercator.h"

namespace {
void print(const char* what, double v) {
    std::printf("%s %016llx\n", what, static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
}
}  // namespace

int main() {
    for (double lat = -89.0; lat <= 89.0; lat += 6.1) {
        for (double lng = -179.0; lng <= 179.0; lng += 13.7) {
            const GeoPoint a(lat, lng);
            const GeoPoint b(lat + 0.0123, lng - 0.0456);
            const GeoPoint far(-lat * 0.5, lng + 91.0);
            print("same", distanceMetres(a, GeoPoint(lat, lng)));
            print("near", distanceMetres(a, b));
            print("far", distanceMetres(a, far));
            for (double bearing : {0.0, 37.0, 225.0}) {
                const GeoPoint d = destinationPoint(a, bearing, 2.5);
                print("dest.lat", d.lat());
                print("dest.lng", d.lng());
            }
            const GeoBounds box = boundsAroundKm(a, 1.0);
            print("box.south", box.southWest.lat());
            print("box.east", box.northEast.lng());
            const QPointF pixel = WebMercator::toWorldPixel(a, 13.5);
            print("pixel.x", pixel.x());
            print("pixel.y", pixel.y());
            const GeoPoint back = WebMercator::fromWorldPixel(pixel, 13.5);
            print("back.lat", back.lat());
            print("back.lng", back.lng());
        }
    }
    return 0;
}
