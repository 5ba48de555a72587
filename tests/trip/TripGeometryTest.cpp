/*
 * Checks closest-approach and bearing results against points placed with destinationPoint from one
 * origin, so the expected values follow from chosen bearings and distances. A table covers points
 * on, beside, before and beyond a 2 km segment; the other tests take a segment of no length and a
 * turn of the compass.
 */
#include <gtest/gtest.h>

#include "trip/TripGeometry.h"

namespace {

const GeoPoint kOrigin(43.8, 11.1);

struct ApproachCase {
    const char* name;
    double bearingToB;  // from the origin, the segment's end 2 km away
    double bearingToP;
    double distanceToPKm;
    double metres;
    // Where the nearest point lies along the segment, from 0 at the origin to 1 at the far end: 1
    // km of 2 km is 0.5.
    double fraction;
};

class ClosestApproachTest : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(ClosestApproachTest, MeetsThePointWhereTheSegmentPassesNearest) {
    const ApproachCase& c = GetParam();
    const GeoPoint b = destinationPoint(kOrigin, c.bearingToB, 2.0);
    const GeoPoint p = destinationPoint(kOrigin, c.bearingToP, c.distanceToPKm);
    const TripGeometry::Approach a = TripGeometry::closestApproach(kOrigin, b, p);
    EXPECT_NEAR(a.metres, c.metres, 2.0);
    // A tolerance of 0.01 is 20 m along the 2 km segment.
    EXPECT_NEAR(a.fraction, c.fraction, 0.01);
}

// 1 km along, 300 m off the line: sqrt(1000^2 + 300^2) from the origin at atan(0.3).
INSTANTIATE_TEST_SUITE_P(
    Table, ClosestApproachTest,
    ::testing::Values(ApproachCase{"OnTheMiddle", 90, 90, 1.0, 0, 0.5},
                      ApproachCase{"BesideTheMiddle", 90, 90 - 16.699, 1.04403, 300, 0.5},
                      ApproachCase{"BeforeTheStart", 90, 270, 0.5, 500, 0},
                      ApproachCase{"BeyondTheEnd", 0, 0, 3.0, 1000, 1},
                      ApproachCase{"AcrossTheLineSouthward", 180, 180 + 45, 1.41421, 1000, 0.5}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TripGeometryTest, ADegenerateSegmentIsItsEnd) {
    const GeoPoint p = destinationPoint(kOrigin, 45, 0.7);
    EXPECT_NEAR(TripGeometry::closestApproach(kOrigin, kOrigin, p).metres, 700, 1);
}

TEST(TripGeometryTest, BearingsTurnClockwiseFromNorth) {
    for (double bearing : {0.0, 45.0, 90.0, 180.0, 270.0, 359.0}) {
        const GeoPoint b = destinationPoint(kOrigin, bearing, 1.0);
        const double got = TripGeometry::bearingDegrees(kOrigin, b);
        // The remainder folds the difference into -180 to 180, so 359.999 against 0 counts as
        // -0.001 and not as nearly a full turn.
        EXPECT_NEAR(std::remainder(got - bearing, 360.0), 0, 0.01) << bearing;
    }
}

}  // namespace
