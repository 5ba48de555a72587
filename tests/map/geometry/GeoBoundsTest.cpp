// Destination points and the square bounds that frame the radius ring.
#include <gtest/gtest.h>

#include <cmath>

#include "map/geometry/GeoBounds.h"

namespace {

constexpr double kDegreeKm = 111.31949079327357;  // one degree of arc on 6378.137 km

// Bearings are degrees clockwise from north: 0 is north, 90 east, 225 south-west.
struct DestinationCase {
    const char* name;
    GeoPoint start;
    double bearing;
    double km;
    GeoPoint want;
};

class Destination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(Destination, ReachesKnownPoint) {
    const DestinationCase c = GetParam();
    const GeoPoint got = destinationPoint(c.start, c.bearing, c.km);
    // A difference of 1e-9 degrees of latitude is about a tenth of a millimetre on the ground.
    EXPECT_NEAR(got.lat(), c.want.lat(), 1e-9) << c.name;
    EXPECT_NEAR(got.lng(), c.want.lng(), 1e-9) << c.name;
}

// "Over the pole" starts one degree short of it and travels two: one up to 90, one down the far
// side, ending at latitude 89 on the opposite meridian, 180. The Florence rows go the square root
// of 2 km diagonally, which is the distance from the centre of a square to its corner when each
// side lies 1 km away.
INSTANTIATE_TEST_SUITE_P(
    Table, Destination,
    ::testing::Values(DestinationCase{"north one degree", {0, 0}, 0, kDegreeKm, {1, 0}},
                      DestinationCase{"east one degree", {0, 0}, 90, kDegreeKm, {0, 1}},
                      DestinationCase{"zero distance", {10, 20}, 270, 0, {10, 20}},
                      // 180.5 wraps to -179.5.
                      DestinationCase{
                          "east across the antimeridian", {0, 179.5}, 90, kDegreeKm, {0, -179.5}},
                      DestinationCase{"over the pole", {89, 0}, 0, 2 * kDegreeKm, {89, 180}},
                      DestinationCase{"Florence ring south-west",
                                      {43.7696, 11.2558},
                                      225,
                                      std::sqrt(2.0),
                                      {43.76061617269639, 11.243362022576434}},
                      DestinationCase{"Florence ring north-east",
                                      {43.7696, 11.2558},
                                      45,
                                      std::sqrt(2.0),
                                      {43.77858247810253, 11.268241714163427}}));

// How far a corner lies south/north of the centre (along its meridian) and
// west/east of it (along its parallel), in metres.
struct Offsets {
    // Distances carry no sign, so these two values do not tell which side of the centre the corner
    // is on.
    double alongMeridian;
    double alongParallel;
};

// Splits the diagonal into two legs by exchanging one coordinate at a time. Keeping the centre's
// longitude leaves only the north-south part, and keeping its latitude leaves only the east-west
// part.
Offsets offsetsOf(const GeoPoint& corner, const GeoPoint& centre) {
    return {distanceMetres(GeoPoint(corner.lat(), centre.lng()), centre),
            distanceMetres(GeoPoint(centre.lat(), corner.lng()), centre)};
}

TEST(RingBounds, OneKilometreRingCornersSweep) {
    // The square is made of great-circle diagonals, so its sides bow a little
    // away from 1 km as latitude grows: 2 m at 85 degrees.
    constexpr double kTolerance = 2.5;
    // Covers 35 latitudes and 25 longitudes. It stops at 85 degrees because the bowing grows
    // towards the poles, and the tolerance is chosen for that limit. Both -180 and 180 are
    // included, so corners on either side of the antimeridian are measured.
    for (int lat = -85; lat <= 85; lat += 5) {
        for (int lng = -180; lng <= 180; lng += 15) {
            const GeoPoint centre(lat, lng);
            const GeoBounds b = boundsAroundKm(centre, 1.0);
            const Offsets sw = offsetsOf(b.southWest, centre);
            const Offsets ne = offsetsOf(b.northEast, centre);
            // Latitudes are compared directly to supply the sign the offsets lack. Longitudes are
            // not, because near 180 a western corner can have the larger number. The last
            // condition holds the south-west diagonal to a millimetre, far tighter than the sides,
            // since the corner is placed by that distance.
            const bool ok =
                b.southWest.lat() < centre.lat() && b.northEast.lat() > centre.lat() &&
                std::abs(sw.alongMeridian - 1000) < kTolerance &&
                std::abs(sw.alongParallel - 1000) < kTolerance &&
                std::abs(ne.alongMeridian - 1000) < kTolerance &&
                std::abs(ne.alongParallel - 1000) < kTolerance &&
                std::abs(distanceMetres(b.southWest, centre) - 1000 * std::sqrt(2.0)) < 1e-3;
            ASSERT_TRUE(ok) << "centre " << lat << "," << lng << ": south-west "
                            << b.southWest.lat() << "," << b.southWest.lng() << " ("
                            << sw.alongMeridian << " m S, " << sw.alongParallel
                            << " m W), north-east " << b.northEast.lat() << "," << b.northEast.lng()
                            << " (" << ne.alongMeridian << " m N, " << ne.alongParallel << " m E)";
        }
    }
}

TEST(RingBounds, CornersStraddleTheAntimeridianByWrapping) {
    const GeoBounds b = boundsAroundKm(GeoPoint(0.0, 180.0), 1.0);
    // One kilometre on the equator is 1 / 111.3195, about 0.00898 degrees. The western corner is
    // therefore near 179.99102 and the eastern near -179.99102, so southWest.lng() is greater than
    // northEast.lng(). Code using these bounds cannot assume the opposite.
    EXPECT_NEAR(b.southWest.lng(), 180.0 - 1.0 / kDegreeKm, 1e-9);
    EXPECT_NEAR(b.northEast.lng(), -180.0 + 1.0 / kDegreeKm, 1e-9);
}

TEST(RingBounds, ScalesWithTheRadius) {
    const GeoPoint florence(43.7696, 11.2558);
    for (const double km : {0.1, 0.5, 2.0, 5.0}) {
        const GeoBounds b = boundsAroundKm(florence, km);
        const Offsets sw = offsetsOf(b.southWest, florence);
        // The offset is in metres and the tolerance is 0.2 percent of the radius: 0.2 m for 0.1
        // km, 10 m for 5 km. A fixed tolerance would be too loose for small rings or too tight for
        // large ones.
        EXPECT_NEAR(sw.alongMeridian, km * 1000, km * 2) << km << " km";
        EXPECT_NEAR(sw.alongParallel, km * 1000, km * 2) << km << " km";
    }
}

// Checks destinationPoint against distanceMetres over many starts, bearings and lengths, with no
// stored coordinates. It shows the length of the step only; a wrong bearing would pass here and is
// caught by the known points above.
TEST(DestinationSweep, GoesExactlyTheDistanceAsked) {
    for (int lat = -80; lat <= 80; lat += 20)
        for (int lng = -180; lng < 180; lng += 45)
            for (int bearing = 0; bearing < 360; bearing += 45)
                for (const double km : {0.05, 1.0, 250.0}) {
                    const GeoPoint start(lat, lng);
                    const GeoPoint end = destinationPoint(start, bearing, km);
                    const double got = distanceMetres(start, end);
                    // In metres: about 0.025 for 250 km, and 0.000006 for 50 m. The fixed part
                    // keeps the bound from shrinking to nothing on short steps, where rounding
                    // does not shrink in proportion.
                    ASSERT_NEAR(got, km * 1000, 1e-4 * km + 1e-6)
                        << "from " << lat << "," << lng << " bearing " << bearing << " for " << km
                        << " km reached " << end.lat() << "," << end.lng();
                }
}

}  // namespace
