// Web Mercator pixels and tile numbers, against values worked out with the
// textbook form y = (1 - ln(tan(pi/4 + phi/2)) / pi) / 2 * 256 * 2^z.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <cmath>
#include <unordered_set>

#include "map/geometry/WebMercator.h"

namespace {

struct PixelCase {
    const char* name;
    GeoPoint point;
    double zoom;
    double x, y;
    TileKey tile;  // only checked for whole zooms
};

class MercatorPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(MercatorPixels, ProjectsToKnownPixelAndTile) {
    const PixelCase c = GetParam();
    const QPointF p = WebMercator::toWorldPixel(c.point, c.zoom);
    EXPECT_NEAR(p.x(), c.x, 1e-5) << c.name;
    EXPECT_NEAR(p.y(), c.y, 1e-5) << c.name;
    if (std::floor(c.zoom) == c.zoom) {
        EXPECT_EQ(WebMercator::tileAt(c.point, int(c.zoom)), c.tile) << c.name;
    }
}

TEST_P(MercatorPixels, PixelMapsBackToThePoint) {
    const PixelCase c = GetParam();
    const GeoPoint back = WebMercator::fromWorldPixel(QPointF(c.x, c.y), c.zoom);
    // The table holds pixels to 1e-6: that much, in degrees, at this zoom.
    const double tolerance = 2e-6 * 360.0 / WebMercator::worldSize(c.zoom);
    EXPECT_NEAR(back.lat(), c.point.lat(), tolerance) << c.name;
    EXPECT_NEAR(back.lng(), c.point.lng(), tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MercatorPixels,
    ::testing::Values(
        PixelCase{"origin z0", {0, 0}, 0, 128, 128, {0, 0, 0}},
        PixelCase{"Florence z0", {43.7696, 11.2558}, 0, 136.004124, 93.313971, {0, 0, 0}},
        PixelCase{"origin z9", {0, 0}, 9, 65536, 65536, {9, 256, 256}},
        PixelCase{"Florence z9", {43.7696, 11.2558}, 9, 69634.111716, 47776.753176, {9, 272, 186}},
        PixelCase{"Rome z9", {41.9028, 12.4964}, 9, 70085.800391, 48703.744178, {9, 273, 190}},
        PixelCase{"Sydney z9", {-33.8688, 151.2093}, 9, 120589.626027, 78655.291583, {9, 471, 307}},
        PixelCase{"Florence z16",
                  {43.7696, 11.2558},
                  16,
                  8913166.299591,
                  6115424.406571,
                  {16, 34817, 23888}},
        PixelCase{
            "Rome z16", {41.9028, 12.4964}, 16, 8970982.450062, 6234079.254805, {16, 35042, 24351}},
        PixelCase{"London z16",
                  {51.5074, -0.1278},
                  16,
                  8382652.088320,
                  5578852.518435,
                  {16, 32744, 21792}},
        PixelCase{"New York z16",
                  {40.7128, -74.0060},
                  16,
                  4939678.424178,
                  6307911.064227,
                  {16, 19295, 24640}},
        PixelCase{"Florence z13.5", {43.7696, 11.2558}, 13.5, 1575640.083071, 1081064.516930, {}}));

struct EdgeCase {
    const char* name;
    GeoPoint point;
    int zoom;
    TileKey tile;
};

class MercatorEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MercatorEdges, EdgesOfTheWorldStayInsideTheGrid) {
    const EdgeCase c = GetParam();
    const TileKey t = WebMercator::tileAt(c.point, c.zoom);
    EXPECT_EQ(t, c.tile) << c.name;
    EXPECT_TRUE(t.isValid()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MercatorEdges,
    ::testing::Values(EdgeCase{"north pole", {90, 0}, 9, {9, 256, 0}},
                      EdgeCase{"south pole", {-90, 0}, 9, {9, 256, 511}},
                      EdgeCase{"west edge", {0, -180}, 9, {9, 0, 256}},
                      EdgeCase{"east edge", {0, 180}, 9, {9, 511, 256}},
                      EdgeCase{"south-east corner", {-90, 180}, 16, {16, 65535, 65535}},
                      EdgeCase{"north-west corner", {90, -180}, 16, {16, 0, 0}},
                      EdgeCase{"just west of Greenwich", {1e-9, -1e-9}, 1, {1, 0, 0}},
                      EdgeCase{"just east of Greenwich", {-1e-9, 1e-9}, 1, {1, 1, 1}}));

TEST(WebMercator, FractionalZoomScalesPixelsByPowersOfTwo) {
    const GeoPoint florence(43.7696, 11.2558);
    const QPointF z9 = WebMercator::toWorldPixel(florence, 9);
    const QPointF z95 = WebMercator::toWorldPixel(florence, 9.5);
    EXPECT_NEAR(z95.x(), z9.x() * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(z95.y(), z9.y() * std::sqrt(2.0), 1e-6);
    EXPECT_DOUBLE_EQ(WebMercator::worldSize(9.5), 256 * std::exp2(9.5));
}

TEST(WebMercator, PixelsOffTheWorldWrapEastWestAndClampNorthSouth) {
    const double size = WebMercator::worldSize(3);
    const GeoPoint west = WebMercator::fromWorldPixel(QPointF(-size / 4, -50), 3);
    EXPECT_NEAR(west.lng(), 90.0, 1e-9);
    EXPECT_NEAR(west.lat(), WebMercator::kMaxLatitude, 1e-9);
    const GeoPoint east = WebMercator::fromWorldPixel(QPointF(size * 1.25, size + 50), 3);
    EXPECT_NEAR(east.lng(), -90.0, 1e-9);
    EXPECT_NEAR(east.lat(), -WebMercator::kMaxLatitude, 1e-9);
}

TEST(WebMercator, TileBoundsHoldTheirPointsAcrossAGrid) {
    for (int z : {0, 3, 9, 16}) {
        for (double lat = -85; lat <= 85; lat += 8.5) {
            for (double lng = -179.5; lng <= 180; lng += 17.9) {
                const GeoPoint p(lat, lng);
                const TileKey t = WebMercator::tileAt(p, z);
                const GeoBounds b = WebMercator::tileBounds(t);
                const bool inside = t.isValid() && b.southWest.lat() <= lat &&
                                    lat <= b.northEast.lat() && b.southWest.lng() <= lng &&
                                    lng <= b.northEast.lng();
                ASSERT_TRUE(inside)
                    << "point " << lat << "," << lng << " at z" << z << " gave tile "
                    << t.toString().toStdString() << " spanning " << b.southWest.lat() << ","
                    << b.southWest.lng() << " .. " << b.northEast.lat() << "," << b.northEast.lng();
            }
        }
    }
}

TEST(TileKey, ValidityFollowsTheGridOfItsZoom) {
    EXPECT_TRUE((TileKey{0, 0, 0}.isValid()));
    EXPECT_FALSE((TileKey{0, 1, 0}.isValid()));
    EXPECT_TRUE((TileKey{9, 511, 511}.isValid()));
    EXPECT_FALSE((TileKey{9, 512, 0}.isValid()));
    EXPECT_FALSE((TileKey{9, 0, -1}.isValid()));
    EXPECT_FALSE((TileKey{31, 0, 0}.isValid()));
    EXPECT_FALSE((TileKey{-1, 0, 0}.isValid()));
}

TEST(TileKey, HashesKeepPermutedKeysApart) {
    // Keys that share their numbers in another order must stay distinct.
    const QList<TileKey> keys{{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1},
                              {3, 1, 2}, {3, 2, 1}, {1, 2, 3}};
    QSet<TileKey> qset(keys.begin(), keys.end());
    std::unordered_set<TileKey> stdset(keys.begin(), keys.end());
    EXPECT_EQ(qset.size(), 6);
    EXPECT_EQ(stdset.size(), 6u);
    EXPECT_TRUE(qset.contains(TileKey{3, 2, 1}));
    EXPECT_EQ((TileKey{16, 34817, 23888}.toString()), QStringLiteral("16/34817/23888"));
}

}  // namespace
