// The trip map on the Check screen: the ring for the radius, the two markers
// and their looks, the centring, the sensor made when the map is ready, the map
// becoming ready late or behind another screen, redrawing at each arrival, a
// destination changed during a trip, Find Me and the zoom gestures, and
// services that are missing.
#include <functional>
#include <ostream>

#include "CheckFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "map/geometry/GeoBounds.h"
#include "map/view/MapImageOverlay.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "widgets/Button.h"

namespace {

// EXPECT_DOUBLE_EQ allows a difference of only a few units in the last place, so both bounds have
// to come from the same calculation, not merely from a similar one.
void expectSameBounds(const GeoBounds& a, const GeoBounds& b) {
    EXPECT_DOUBLE_EQ(a.southWest.lat(), b.southWest.lat());
    EXPECT_DOUBLE_EQ(a.southWest.lng(), b.southWest.lng());
    EXPECT_DOUBLE_EQ(a.northEast.lat(), b.northEast.lat());
    EXPECT_DOUBLE_EQ(a.northEast.lng(), b.northEast.lng());
}

// Holds the one combined look at the drawn map, which tests repeat after a first arrival, a late
// map, a return to Check and a changed destination.
class CheckMapTest : public CheckFixture {
public:
    // The ring, the destination marker and the centre are those of `destination`
    // and of the radius and zoom level in effect.
    void expectDrawnAround(const GeoPoint& destination) {
        // The ASSERTs on the two pointers come before their use: a map that has not been drawn
        // ends the helper with a message instead of a null dereference.
        const MapImageOverlay* ring = tripMap().destinationCircle();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(map().hasOverlay(ring));
        // The radius is kept in metres and the bounds are asked for in kilometres: 50 becomes
        // 0.05.
        expectSameBounds(ring->bounds(),
                         boundsAroundKm(destination, Options::SELECTED_RADIUS / 1000.0));
        ASSERT_NE(tripMap().destinationMarker(), nullptr);
        EXPECT_TRUE(map().hasOverlay(tripMap().destinationMarker()));
        EXPECT_EQ(tripMap().destinationMarker()->point(), destination);
        // A tolerance of 1e-9 degrees of latitude is about a tenth of a millimetre on the ground.
        EXPECT_NEAR(map().center().lat(), destination.lat(), 1e-9);
        EXPECT_NEAR(map().center().lng(), destination.lng(), 1e-9);
        EXPECT_EQ(map().zoom(), double(Options::ZOOM_LEVEL_TO_USE));
    }
};

// --- The ring and the markers ------------------------------------------------------

struct RadiusCase {
    int radius;
    // The wider the radius, the lower the level that goes with it: 50 m has 16, 10000 m has 9.
    int zoom;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; failure messages then show the radius instead of raw bytes.
void PrintTo(const RadiusCase& c, std::ostream* os) {
    *os << c.radius << " m";
}

class CheckRingTest : public CheckMapTest, public ::testing::WithParamInterface<RadiusCase> {};

// The steps of openCheck are spelled out here because the radius and the zoom level have to be set
// between the launch and the first arrival, which is when the ring is drawn from them.
TEST_P(CheckRingTest, TheRingFitsTheRadiusAndTheMapItsZoomLevel) {
    Globals::currentDestination = trip::kStation;
    launch();
    passSplash();
    // As the Options screen publishes them.
    Options::SELECTED_RADIUS = GetParam().radius;
    Options::ZOOM_LEVEL_TO_USE = GetParam().zoom;
    showCheck();
    ASSERT_TRUE(tripMap().isMapReady());
    expectDrawnAround(trip::kStation);
    // The ring's corners lie about the radius north and east, south and west
    // (the diagonal bearings drift on the sphere).
    const GeoBounds& b = tripMap().destinationCircle()->bounds();
    const double r = GetParam().radius;
    // Takes the corner's latitude with the station's own longitude, so that the line measured runs
    // due north; the next check does the same due west. The tolerance is half a percent: 0.25 m
    // for a radius of 50, 50 m for 10000.
    EXPECT_NEAR(distanceMetres(trip::kStation, GeoPoint(b.northEast.lat(), trip::kStation.lng())),
                r, r * 5e-3);
    EXPECT_NEAR(distanceMetres(trip::kStation, GeoPoint(trip::kStation.lat(), b.southWest.lng())),
                r, r * 5e-3);
}

INSTANTIATE_TEST_SUITE_P(Radii, CheckRingTest,
                         ::testing::Values(RadiusCase{50, 16}, RadiusCase{1000, 13},
                                           RadiusCase{10000, 9}));

TEST_F(CheckMapTest, TheMarkersTellTheUserFromTheDestination) {
    openCheck();
    ASSERT_EQ(map().overlayCount(), 2) << "the ring and the destination";
    const DotLook& dest = tripMap().destinationMarker()->dotLook();
    EXPECT_EQ(dest.fillColor, QColor(0xFFFFFF));
    EXPECT_DOUBLE_EQ(dest.fillOpacity, 0.9);
    EXPECT_EQ(dest.strokeColor, QColor(0x0076EB));
    EXPECT_DOUBLE_EQ(dest.radius, 15);
    EXPECT_FALSE(dest.shadow);

    // The user's marker is created by a report, not by the map becoming ready, which is why the
    // overlay count goes from 2 to 3 below.
    EXPECT_EQ(tripMap().userMarker(), nullptr) << "none before the first report";
    reportAt(2000);
    ASSERT_NE(tripMap().userMarker(), nullptr);
    EXPECT_EQ(map().overlayCount(), 3);
    const DotLook& user = tripMap().userMarker()->dotLook();
    EXPECT_EQ(user.fillColor, QColor(0x005BB5));
    EXPECT_DOUBLE_EQ(user.fillOpacity, 0.8);
    EXPECT_EQ(user.strokeColor, QColor(0x0076EB));
    EXPECT_DOUBLE_EQ(user.radius, 10);
    EXPECT_TRUE(user.shadow);

    // Later reports move the same marker.
    const MapMarker* first = tripMap().userMarker();
    reportAt(1000);
    // Comparing pointers shows that the marker object is reused; a marker made anew for each
    // report would also raise the overlay count.
    EXPECT_EQ(tripMap().userMarker(), first);
    EXPECT_EQ(map().overlayCount(), 3);
    // -1 stands for "not measured yet". Two reports have arrived by now, yet the value stays until
    // a distance check runs.
    EXPECT_EQ(tripMap().getDistance(), -1) << "the numbers come with the check";
    nextCheck();
    EXPECT_EQ(tripMap().getDistance(), 1000);
}

TEST_F(CheckMapTest, TheMapFadesInAndTheSensorComesWithIt) {
    openCheck();
    ASSERT_TRUE(tripMap().isMapReady());
    EXPECT_EQ(map().parent(), &check());
    EXPECT_TRUE(map().visible());
    // openCheck returns while the fade is still under way; the 2 s that follow are enough for it
    // to end.
    EXPECT_LT(map().alpha(), 1.0);
    advance(2000);
    EXPECT_DOUBLE_EQ(map().alpha(), 1.0);
    EXPECT_TRUE(map().continuousZoom());
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_TRUE(sensor().started());
    // In milliseconds, the same 5 s as the period of the distance checks.
    EXPECT_EQ(sensor().requestedUpdateInterval(), 5000);
    EXPECT_EQ(tileSources.size(), 1u);
    // The map lies beneath the frame and the controls, the zoom art on top.
    EXPECT_LT(check().childIndex(&map()), check().childIndex(check().zoomInArt()));
    // Later children are painted over earlier ones, so the last index is the topmost.
    EXPECT_EQ(check().childIndex(check().zoomOutArt()), check().numChildren() - 1);
}

TEST_F(CheckMapTest, AResetForgetsTheUserUntilTheNextReport) {
    openCheck();
    reportAt(2000);
    nextCheck();
    ASSERT_EQ(tripMap().getDistance(), 2000);
    // The first distance measured in a trip becomes its reference, so progress is 0 at that check
    // whatever the distance.
    ASSERT_DOUBLE_EQ(tripMap().getProgress(), 0.0);
    tripMap().resetUserMaker();
    EXPECT_EQ(map().overlayCount(), 2) << "the user's marker left the map";
    // A new trip starts from nothing, and takes its reference again.
    check().startNavigation();
    // startNavigation is called directly, without showCheck, so the start has to be recorded by
    // hand for nextCheck to count from the new trip.
    tripStart = now();
    EXPECT_EQ(tripMap().getDistance(), -1);
    EXPECT_EQ(tripMap().getProgress(), -1);
    reportAt(1000);
    nextCheck();
    EXPECT_EQ(tripMap().getDistance(), 1000);
    // Against the old reference of 2000 m this would be about 0.5; exactly 0 shows that 1000 m
    // became the new one.
    EXPECT_DOUBLE_EQ(tripMap().getProgress(), 0.0) << "the reference is taken again";
}

// --- The map and the screen's comings and goings ------------------------------------

TEST_F(CheckMapTest, ATripStartedBeforeTheMapIsReadyGetsItsMapLater) {
    // Has to be set before the launch steps: the tile source then holds its requests until
    // answerAll, and the map stays unready meanwhile.
    tilesAnswerAtOnce = false;
    openCheck();
    EXPECT_TRUE(Globals::isNavigationActive);
    EXPECT_FALSE(tripMap().isMapReady());
    EXPECT_FALSE(map().visible());
    EXPECT_TRUE(sensors.empty());
    EXPECT_EQ(tripMap().destinationMarker(), nullptr);
    nextCheck();
    EXPECT_EQ(distanceText(), "Computing distance...");
    EXPECT_EQ(elapsedText(), "Elapsed time: 00:05") << "the trip runs all the same";

    ASSERT_EQ(tileSources.size(), 1u);
    // Readiness follows within this call, with no clock advance: the ring, the markers and the
    // sensor are all looked at straight afterwards.
    tileSources[0]->answerAll();
    ASSERT_TRUE(tripMap().isMapReady());
    expectDrawnAround(trip::kStation);
    ASSERT_EQ(sensors.size(), 1u);
    // Two checks separate two conditions: a ready map alone gives no distance, and the report
    // before the second one does.
    nextCheck();
    EXPECT_EQ(distanceText(), "Computing distance...") << "no report yet";
    reportAt(1500);
    nextCheck();
    EXPECT_EQ(distanceText(), "Distance: 1.5 km");
}

TEST_F(CheckMapTest, TheMapBecomingReadyBehindAnotherScreen) {
    tilesAnswerAtOnce = false;
    openCheck();
    goToOptions();
    EXPECT_EQ(map().parent(), nullptr) << "detached while Check is away";
    tileSources[0]->answerAll();
    ASSERT_TRUE(tripMap().isMapReady());
    ASSERT_EQ(sensors.size(), 1u);
    // The map is detached here but the sensor still delivers, and the check that follows measures
    // the distance while Options is showing.
    reportAt(2000);
    nextCheck();
    EXPECT_EQ(distanceText(), "Distance: 2 km") << "watched behind Options";

    backToCheck();
    EXPECT_EQ(map().parent(), &check());
    // An arrival redraws the ring and the destination only. The user's marker returns with the
    // next report, hence 2 here and 3 at the end.
    EXPECT_EQ(map().overlayCount(), 2) << "one ring, one destination; the user comes next";
    expectDrawnAround(trip::kStation);
    reportAt(1900);
    EXPECT_EQ(map().overlayCount(), 3);
}

TEST_F(CheckMapTest, EveryArrivalLeavesExactlyOneRingAndOneDestination) {
    openCheck();
    reportAt(2000);
    for (int visit = 0; visit < 3; ++visit) {
        goToOptions();
        // Emptying the map on departure is what keeps the count steady: without it each visit
        // would lay another ring and destination over the last.
        EXPECT_EQ(map().overlayCount(), 0) << "cleared when Check left the stage";
        backToCheck();
        EXPECT_EQ(map().overlayCount(), 2) << "visit " << visit;
        reportAt(2000 - visit);
        EXPECT_EQ(map().overlayCount(), 3) << "visit " << visit;
    }
}

TEST_F(CheckMapTest, ANewDestinationDuringATripMovesTheRingButKeepsTheTrip) {
    openCheck();
    reportAt(2000);
    nextCheck();
    ASSERT_NEAR(barFraction(), 0.0, 1e-9);
    const GeoPoint user = tripMap().userMarker()->point();
    // As Bookmarks' "Go" sets it: 1 km south of where the user stands.
    const GeoPoint next = destinationPoint(user, 180.0, 1.0005);
    goToOptions();
    // Changed while Check is away; the arrival below is what draws the ring and the marker around
    // the new point.
    Globals::currentDestination = next;
    backToCheck();

    EXPECT_TRUE(Globals::isNavigationActive);
    expectDrawnAround(next);
    EXPECT_EQ(map().overlayCount(), 2);
    EXPECT_NE(elapsedText(), "Elapsed time: 0") << "not restarted";
    // Measured from the new destination, this lands where the user already stood: 1000.5 m south
    // of the user, then 1000.5 m back north.
    reportAt(1000, &next);
    nextCheck();
    EXPECT_EQ(distanceText(), "Distance: 1 km");
    // The reference is still 2000.5 m from the old destination, so the bar is about half full: 1 -
    // 1000.5 / 2000.5 = 0.49988. A reference taken again would have left it empty.
    EXPECT_NEAR(barFraction(), 1 - 1000.5 / 2000.5, 1e-6)
        << "measured against the reference taken at the start of the trip";
}

// --- Find Me and zoom ------------------------------------------------------------

TEST_F(CheckMapTest, FindMeCentresOnTheUserAtZoomTwelve) {
    openCheck();
    const GeoPoint centre = map().center();
    tap(&check().findMeButton());
    EXPECT_EQ(map().center(), centre) << "no user's marker yet: nothing";
    // Three kilometres from the destination, so that centring on the user cannot be mistaken for a
    // map that stayed where it was.
    reportAt(3000);
    tap(&check().findMeButton());
    EXPECT_NEAR(map().center().lat(), tripMap().userMarker()->point().lat(), 1e-9);
    EXPECT_NEAR(map().center().lng(), tripMap().userMarker()->point().lng(), 1e-9);
    EXPECT_EQ(map().zoom(), 12.0);
}

struct ZoomCase {
    const char* name;
    // Takes the fixture as an argument because the table is built before any fixture exists.
    std::function<void(CheckMapTest&)> gesture;
    // Signed change of the zoom level: 1 goes closer, -1 farther out.
    double levels;
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckZoomTest : public CheckMapTest, public ::testing::WithParamInterface<ZoomCase> {};

// Stage coordinates of a point that has to fall on the map itself, clear of the buttons and the
// zoom art, or the taps and pinches would reach something else.
QPointF onTheMap() {
    return {200, 450};
}

// The size of a pinch does not matter, only its side of 1: 0.5 and 0.99 both go out one level,
// while 3.0 and also exactly 1.0 go in one.
const ZoomCase kZooms[] = {
    {"ZoomInArt", [](CheckMapTest& f) { f.tap(f.check().zoomInArt()); }, 1},
    {"ZoomOutArt", [](CheckMapTest& f) { f.tap(f.check().zoomOutArt()); }, -1},
    {"DoubleClick",
     [](CheckMapTest& f) {
         f.tapAt(onTheMap());
         // The clock moves 100 ms between the taps, short enough for the pair to count as a double
         // click.
         f.advance(100);
         f.tapAt(onTheMap());
     },
     1},
    {"PinchClosing", [](CheckMapTest& f) { f.stage().pinch(onTheMap(), 0.5, 0.5); }, -1},
    {"PinchBarelyClosing", [](CheckMapTest& f) { f.stage().pinch(onTheMap(), 0.99, 0.99); }, -1},
    {"PinchOpening", [](CheckMapTest& f) { f.stage().pinch(onTheMap(), 3.0, 3.0); }, 1},
    {"PinchHolding", [](CheckMapTest& f) { f.stage().pinch(onTheMap(), 1.0, 1.0); }, 1},
};

TEST_P(CheckZoomTest, EachGestureTakesOneLevel) {
    openCheck();
    const double before = *map().zoom();
    GetParam().gesture(*this);
    // zoom() gives the new level at once, while displayZoom() is read only after a second, when
    // the animation has brought the picture there.
    EXPECT_EQ(map().zoom(), before + GetParam().levels);
    advance(1000);
    EXPECT_DOUBLE_EQ(map().displayZoom(), before + GetParam().levels) << "animated there";
}

// The gesture must be dropped, not stored: the level is read after the tiles have answered, when a
// remembered gesture would show as one level off.
TEST_P(CheckZoomTest, BeforeTheMapIsReadyNothingHappens) {
    tilesAnswerAtOnce = false;
    openCheck();
    GetParam().gesture(*this);
    tileSources[0]->answerAll();
    EXPECT_EQ(map().zoom(), double(Options::ZOOM_LEVEL_TO_USE));
}

// GoogleTest accepts only letters, digits and underscores in these generated names, so a new case
// needs a name without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Gestures, CheckZoomTest, ::testing::ValuesIn(kZooms),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Missing services ------------------------------------------------------------

struct MissingCase {
    const char* name;
    std::function<void(AppServices&)> remove;
    // Without a position sensor the map still becomes ready; without tiles it never does.
    bool mapReady;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckMissingServiceTest : public CheckMapTest,
                                public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CheckMissingServiceTest, TheTripRunsWithoutDistanceUntilAbort) {
    // Has to come before openCheck, which launches the application with these services.
    GetParam().remove(services);
    openCheck();
    EXPECT_EQ(tripMap().isMapReady(), GetParam().mapReady);
    // Empty in every case, for two reasons: either there is no way to make a sensor, or the map
    // that would bring one is never ready.
    EXPECT_TRUE(sensors.empty());
    // Twelve distance checks pass in this minute, and none of them may change the text or the bar.
    advance(60000);
    EXPECT_EQ(distanceText(), "Computing distance...");
    EXPECT_EQ(elapsedText(), "Elapsed time: 01:00");
    EXPECT_NEAR(barFraction(), 0.0, 1e-9);
    // These two taps have no result to compare: there is no user's marker, and in two cases no
    // ready map. They come before Abort to show that the trip can still be ended after them.
    tap(&check().findMeButton());
    tap(check().zoomInArt());
    tap(&check().abortButton());
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(700);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
}

// A missing factory and a factory that returns null are separate cases, since code that tests only
// the first would fail on the second.
INSTANTIATE_TEST_SUITE_P(
    Services, CheckMissingServiceTest,
    ::testing::Values(
        MissingCase{"NoPositionSensor", [](AppServices& s) { s.makePositionSensor = nullptr; },
                    true},
        MissingCase{"NoTileSource", [](AppServices& s) { s.makeTileSource = nullptr; }, false},
        MissingCase{"TileSourceFactoryGivesNone",
                    [](AppServices& s) { s.makeTileSource = [] { return nullptr; }; }, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
