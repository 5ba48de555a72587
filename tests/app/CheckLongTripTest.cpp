// A ten-hour trip in virtual time, with a position report every 5 s: the
// elapsed time reaches 10:00:00 and nothing the trip keeps grows with the
// number of reports and checks.
#include "CheckFixture.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/dialogs/Check.h"
#include "map/view/MapView.h"

namespace {

class CheckLongTripTest : public CheckFixture {
public:
    struct Footprint {
        int overlays, pendingAnimations, screenChildren, rootChildren, plays, tileRequests,
            cachedTiles;
        friend bool operator==(const Footprint&, const Footprint&) = default;
    };
    Footprint footprint() {
        return {map().overlayCount(),      runtime().animator().pendingCount(),
                check().numChildren(),     root().numChildren(),
                int(sound.plays().size()), int(tileSources.front()->requests().size()),
                map().cachedTileCount()};
    }
    // An hour of wandering between 2 and 3 km from the destination, reported
    // halfway between two checks.
    void wanderFor(int hours) {
        for (int i = 0; i < hours * 720; ++i) {
            advance(2500);
            reportAt(2000 + (i * 37) % 1000);
            advance(2500);
        }
    }
};

TEST_F(CheckLongTripTest, TenHoursOfReportsKeepTheSameFootprint) {
    openCheck();
    wanderFor(1);
    ASSERT_EQ(elapsedText(), "Elapsed time: 1:00:00");
    const Footprint afterOneHour = footprint();
    EXPECT_EQ(afterOneHour.overlays, 3) << "the ring and the two markers";
    EXPECT_EQ(afterOneHour.pendingAnimations, 0);

    wanderFor(9);
    EXPECT_EQ(elapsedText(), "Elapsed time: 10:00:00");
    EXPECT_EQ(now() - tripStart, 10 * 3600 * 1000);
    EXPECT_TRUE(distanceText().startsWith("Distance: 2.")) << distanceText().toStdString();
    EXPECT_EQ(footprint(), afterOneHour);
}

}  // namespace
