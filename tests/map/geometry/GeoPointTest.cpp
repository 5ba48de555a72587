// GeoPoint construction and the haversine distance, against values worked out
// independently (angle between unit vectors via atan2, on a 6,378,137 m sphere).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "map/geometry/GeoPoint.h"

namespace {

// All four values are degrees: what is passed to the constructor, then what the point must report.
struct WrapCase {
    double lat, lng;
    double wantLat, wantLng;
};

class GeoPointWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(GeoPointWrap, ClampsLatitudeAndWrapsLongitudeByWholeTurns) {
    const WrapCase c = GetParam();
    const GeoPoint p(c.lat, c.lng);
    EXPECT_DOUBLE_EQ(p.lat(), c.wantLat);
    // Whole turns are taken off by arithmetic on doubles, which can leave a small rounding error,
    // so longitude gets a tolerance. A clamped latitude is the limit itself and needs none.
    EXPECT_NEAR(p.lng(), c.wantLng, 1e-9);
    EXPECT_TRUE(p.isValid());
}

// Latitude stops at the nearer pole, so -1000 gives -90. Longitude moves by multiples of 360: 181
// becomes -179, and 1,000,000 less 2778 turns (1,000,080) becomes -80. Both 180 and -180 are kept
// as given although they are the same meridian, so equal places can have different longitudes.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoPointWrap,
    ::testing::Values(WrapCase{43.7696, 11.2558, 43.7696, 11.2558}, WrapCase{91.0, 0.0, 90.0, 0.0},
                      WrapCase{-1000.0, 0.0, -90.0, 0.0}, WrapCase{90.0, 180.0, 90.0, 180.0},
                      WrapCase{0.0, -180.0, 0.0, -180.0}, WrapCase{0.0, 181.0, 0.0, -179.0},
                      WrapCase{0.0, -181.0, 0.0, 179.0}, WrapCase{0.0, 190.0, 0.0, -170.0},
                      WrapCase{0.0, 360.0, 0.0, 0.0}, WrapCase{0.0, -359.0, 0.0, 1.0},
                      // Stops as soon as it is no longer above 180.
                      WrapCase{0.0, 540.0, 0.0, 180.0}, WrapCase{0.0, -540.0, 0.0, -180.0},
                      WrapCase{0.0, 900.0, 0.0, 180.0}, WrapCase{0.0, 720.5, 0.0, 0.5},
                      WrapCase{0.0, 1.0e6, 0.0, -80.0}, WrapCase{0.0, -1.0e6, 0.0, 80.0}));

TEST(GeoPoint, RadiansAreDegreesTimesPiOver180) {
    // Longitude -180 is not turned into 180, so its radians must stay negative.
    const GeoPoint p(45.0, -180.0);
    EXPECT_DOUBLE_EQ(p.latRadians(), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(p.lngRadians(), -std::numbers::pi);
}

TEST(GeoPoint, NonFiniteInputsAreKeptAndFlaggedInvalid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(GeoPoint(nan, 0.0).isValid());
    EXPECT_FALSE(GeoPoint(0.0, nan).isValid());
    // Subtracting 360 from infinity leaves infinity, so no number of turns brings it into range.
    // The constructor must still return, and isValid() has to report the result.
    EXPECT_FALSE(GeoPoint(0.0, inf).isValid());
    // An infinite latitude clamps to the pole, which is a real place.
    EXPECT_TRUE(GeoPoint(inf, 0.0).isValid());
    EXPECT_DOUBLE_EQ(GeoPoint(inf, 0.0).lat(), 90.0);
}

// The expected distance and its tolerance are both in metres.
struct DistanceCase {
    const char* name;
    GeoPoint a, b;
    double metres;
    double tolerance;
};

class GeoDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(GeoDistance, MatchesIndependentValueBothWays) {
    const DistanceCase c = GetParam();
    EXPECT_NEAR(distanceMetres(c.a, c.b), c.metres, c.tolerance) << c.name;
    // The distance must not depend on which point comes first, so each row is checked in both
    // directions.
    EXPECT_NEAR(distanceMetres(c.b, c.a), c.metres, c.tolerance) << c.name << " (reversed)";
}

// 1 degree of arc on this sphere: 6378137 * pi / 180.
constexpr double kDegree = 111319.49079327357;

// Tolerances follow the case: a centimetre for long routes, a micrometre for single degrees, and
// exactly zero for identical points. All longitudes meet at the pole, so turning by 123 degrees
// there covers no distance. At 60 degrees north the parallels are half as long as the equator, so
// 0.2 degrees of longitude comes to about 0.1 degrees of arc, 11132 m. The antimeridian rows would
// give almost a full circle if longitudes were simply subtracted and scaled.
INSTANTIATE_TEST_SUITE_P(
    Table, GeoDistance,
    ::testing::Values(
        DistanceCase{"Florence-Rome", {43.7696, 11.2558}, {41.9028, 12.4964}, 231166.348, 0.01},
        DistanceCase{
            "Home map centre-Rome", {43.767838, 11.253262}, {41.9028, 12.4964}, 231081.559, 0.01},
        DistanceCase{"London-New York", {51.5074, -0.1278}, {40.7128, -74.0060}, 5576462.123, 0.01},
        DistanceCase{
            "Sydney-Auckland", {-33.8688, 151.2093}, {-36.8485, 174.7633}, 2158313.433, 0.01},
        DistanceCase{"one degree of latitude", {0.0, 0.0}, {1.0, 0.0}, kDegree, 1e-6},
        DistanceCase{"pole to 89N", {90.0, 0.0}, {89.0, 0.0}, kDegree, 1e-6},
        DistanceCase{"pole, any longitude", {90.0, 0.0}, {90.0, 123.0}, 0.0, 1e-6},
        DistanceCase{"across the antimeridian", {0.0, 179.5}, {0.0, -179.5}, kDegree, 1e-6},
        DistanceCase{"antimeridian at 60N", {60.0, 179.9}, {60.0, -179.9}, 11131.945, 0.01},
        DistanceCase{"identical points", {10.0, 10.0}, {10.0, 10.0}, 0.0, 0.0},
        // Half the circumference. asin loses digits near 1, hence the looser bound.
        DistanceCase{"antipodes on the equator", {0.0, 0.0}, {0.0, 180.0}, 20037508.343, 0.5},
        DistanceCase{"antipodes off the equator", {45.0, 30.0}, {-45.0, -150.0}, 20037508.343, 0.5},
        DistanceCase{"pole to pole", {90.0, 0.0}, {-90.0, 0.0}, 20037508.343, 0.5}));

}  // namespace

namespace {

// Exactly 0, not merely small: a trip that starts on its destination shows an
// empty progress bar only if the distance it divides by is 0. The rounding a
// fused multiply-add leaves behind depends on the coordinates, hence the grid.
TEST(GeoDistanceOfIdenticalPoints, IsExactlyZeroEverywhere) {
    for (double lat = -90.0; lat <= 90.0; lat += 3.7) {
        for (double lng = -180.0; lng <= 180.0; lng += 7.3) {
            const GeoPoint p(lat + 0.123456789, lng + 0.987654321);
            ASSERT_EQ(distanceMetres(p, GeoPoint(p.lat(), p.lng())), 0.0)
                << "at " << p.lat() << ", " << p.lng();
        }
    }
}

}  // namespace
