// A trip started from a bookmark: picked on the Bookmarks screen, Go, the
// Check screen's distance checks as the traveller nears the bookmark's point,
// the arrival alarm and its OK.
#include "BookmarksFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "map/geometry/GeoPoint.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"

namespace {

// Longer than one distance-check period, so that exactly one check runs.
constexpr qint64 kOneCheckMs = 5000;

class BookmarksTripTest : public BookmarksFixture {
public:
    Check& check() { return manager().check(); }
    QString distanceText() { return check().distanceLabel().field()->text(); }
    // The traveller is `km` north of `point`.
    void travellerAt(const GeoPoint& point, double km) {
        const GeoPoint at = destinationPoint(point, 0.0, km);
        ASSERT_FALSE(sensors.empty()) << "the sensor comes with the ready trip map";
        ASSERT_TRUE(sensors.back()->move(at.lat(), at.lng()));
    }
};

TEST_F(BookmarksTripTest, FromABookmarkThroughGoToTheArrival) {
    const BookmarkRecord pistoia{QStringLiteral("Pistoia, Piazza del Duomo"), 43.933, 10.9175};
    const BookmarkRecord station{QStringLiteral("Firenze Santa Maria Novella"), 43.776366,
                                 11.247822};
    seed({pistoia, station});
    // The traveller is set down near the station between two checks, which
    // only the sampled distance takes at its word.
    services.arrivalRule = ArrivalRule::Strict;
    openScreen();
    pick(1);
    tapGo();
    advance(1000);
    ASSERT_EQ(manager().currentDialog(), &check());
    EXPECT_EQ(Globals::currentDestinationName, station.name);
    EXPECT_TRUE(Globals::isNavigationActive) << "Check starts the trip to the bookmark";
    advance(0);  // the scripted tiles answer; the trip map is ready

    const GeoPoint destination(station.lat, station.lng);
    travellerAt(destination, 3.0);
    advance(kOneCheckMs);
    EXPECT_EQ(distanceText(), "Distance: 3 km");
    EXPECT_FALSE(check().isDestinationReached());

    travellerAt(destination, 0.1);
    advance(kOneCheckMs);
    EXPECT_TRUE(check().isDestinationReached());
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(sound.playingCount(), 1);
    advance(1000);
    ASSERT_EQ(check().confirmDialog().parent(), &root());

    tap(&check().confirmDialog().okButton());
    advance(1000);
    EXPECT_FALSE(Globals::isNavigationActive);
    EXPECT_EQ(sound.playingCount(), 0);
    EXPECT_NE(check().confirmDialog().parent(), &root());

    // The bookmark is still there for the way back.
    goToBookmarks();
    EXPECT_EQ(stored(), QList<BookmarkRecord>({pistoia, station}));
    EXPECT_EQ(screen().comboBox().label(), "click to select");
}

}  // namespace
