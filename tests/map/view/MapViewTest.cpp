// The map view: loading and readiness, operations refused before ready, zoom
// (jumps and glides), one-finger pan, input passed through to listeners on
// the view, and which tiles it asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "map/geometry/WebMercator.h"
#include "map/view/MapMarker.h"
#include "map/view/MapViewFixture.h"
#include "stage/InputEvents.h"
#include "support/LogCapture.h"

namespace {

// Drives a map view through a fixture's stage, scheduler and scripted tile source, and compares
// its state, events and tile requests with values worked out separately. Tests of loading and tile
// requests use a source that holds its answers until the test releases them; the others call
// attachReady() and go straight to zoom, pan and input. Time moves through scheduler().advance(),
// so a glide can be inspected halfway. Operations need a ready view, so tests attach and get an
// answer before they zoom or move the centre, except where refusal is the point.
const GeoPoint kFlorence(43.7696, 11.2558);

// With the source held, a test decides when a tile arrives or fails through answer(), answerAll()
// or failAll(), so the states between asking and receiving can be checked.
class HeldMapViewTest : public MapViewFixture {
protected:
    HeldMapViewTest() : MapViewFixture(ScriptedTileSource::Mode::Held) {}
};

// The tiles covering the view grown by the margin, worked out in the pixels
// of the tile level rather than through the view's own camera.
QSet<TileKey> visibleTiles(const GeoPoint& centre, double zoom, QSizeF size, int maxZoom) {
    // The nearest level is used and then scaled. Zoom 15.4 gives level 15 with about 1.32 view
    // units per level pixel; zoom 19.6 with maxZoom 18 rounds to 20, is clamped to 18, and each
    // level pixel covers about 3.03 units.
    const int level = std::clamp(int(std::lround(zoom)), 0, maxZoom);
    const double perPixel = std::exp2(zoom - level);  // view units per level pixel
    const QPointF c = WebMercator::toWorldPixel(centre, level);
    // The margin is in view units, so it is added before dividing by the scale; added afterwards
    // it would grow and shrink with fractional zooms.
    const double halfW = (size.width() / 2 + MapView::kTileMargin) / perPixel;
    const double halfH = (size.height() / 2 + MapView::kTileMargin) / perPixel;
    const int n = 1 << level;
    // The right edge is exclusive: an edge at exactly pixel 512 gives ceil(2) - 1 = 1, so the tile
    // that merely touches the view is left out.
    const int x0 = int(std::floor((c.x() - halfW) / 256)),
              x1 = int(std::ceil((c.x() + halfW) / 256)) - 1;
    // Rows are cut off at the poles while columns go round the world, so y is clamped here and x
    // is wrapped below.
    const int y0 = std::max(0, int(std::floor((c.y() - halfH) / 256)));
    const int y1 = std::min(n - 1, int(std::ceil((c.y() + halfH) / 256)) - 1);
    QSet<TileKey> out;
    // Adding n before the second remainder handles columns west of zero: at n = 8, x = -1 becomes
    // 7. At zoom 0 n is 1, so the repeated copies of the world in a wide view all collapse into
    // the one key {0, 0, 0}.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.insert({level, ((x % n) + n) % n, y});
    return out;
}

}  // namespace

// ---- loading and readiness

TEST_F(HeldMapViewTest, LoadsOnlyOnceAttachedAndIsReadyOnlyAfterTheSourceAnswers) {
    int readyEvents = 0;
    map.addEventListener(MapView::READY, [&](Event&) { ++readyEvents; });
    EXPECT_TRUE(source.requests().isEmpty()) << "nothing is asked for before the first attach";

    // The screens keep the view hidden and transparent until it is ready.
    map.setVisible(false);
    map.setAlpha(0);
    attach();
    EXPECT_FALSE(source.requests().isEmpty());
    EXPECT_TRUE(map.isLoading());
    scheduler().advance(1000);
    EXPECT_FALSE(map.isReady()) << "time alone does not make the map ready";
    EXPECT_EQ(readyEvents, 0);

    // A single answer is enough; the other tiles are still outstanding when the view turns ready.
    ASSERT_TRUE(source.answer(source.requests().first()));
    EXPECT_TRUE(map.isReady());
    EXPECT_EQ(readyEvents, 1);

    source.answerAll();
    stage().removeChild(&map);
    attach();
    scheduler().advance(0);
    EXPECT_EQ(readyEvents, 1) << "ready is announced once, whatever follows";
}

// A failure counts as an answer, so a source that cannot deliver does not leave the view waiting
// for ready.
TEST_F(HeldMapViewTest, AFailedFirstAnswerAlsoMakesItReady) {
    int readyEvents = 0;
    map.addEventListener(MapView::READY, [&](Event&) { ++readyEvents; });
    attach();
    source.failAll();
    EXPECT_TRUE(map.isReady());
    EXPECT_EQ(readyEvents, 1);
}

TEST_F(HeldMapViewTest, AnswersToTilesItDidNotAskForAreIgnored) {
    // A source shared by two views answers the other view's tiles too.
    attach();
    // A level 15 key cannot be among the first requests, which are for level 1. The assertion
    // below keeps the test meaningful should the starting level change.
    const TileKey other{15, 17000, 12000};
    ASSERT_FALSE(source.requests().contains(other));
    emit source.tileReady(other, ScriptedTileSource::imageOf(other));
    emit source.tileFailed(other, QStringLiteral("elsewhere"));
    EXPECT_FALSE(map.isReady());
    EXPECT_EQ(map.cachedTileCount(), 0);
}

TEST_F(HeldMapViewTest, SettingsAreTakenBeforeTheFirstAttachOnlyAndTheKeyIsNeverLogged) {
    // Six characters are replaced by six, so the key stays 86 long and carries a marker that the
    // log can be searched for.
    const QString key = QString(86, QLatin1Char('k')).replace(0, 6, QStringLiteral("SECRET"));
    LogCapture log;
    EXPECT_TRUE(map.setSiteAddress(QStringLiteral("https://torvel.example")));
    EXPECT_TRUE(map.setKey(key));
    EXPECT_TRUE(map.setSensor(true));
    attach();
    // The refused value carries the marker as well, so the message about an ignored key must not
    // quote the new key any more than the old one.
    EXPECT_FALSE(map.setKey(QStringLiteral("SECRET-2")));
    EXPECT_FALSE(map.setSiteAddress(QStringLiteral("https://other.example")));
    EXPECT_FALSE(map.setSensor(false));
    EXPECT_EQ(map.key(), key);
    EXPECT_EQ(map.siteAddress(), QStringLiteral("https://torvel.example"));
    EXPECT_TRUE(map.sensor());
    EXPECT_TRUE(log.contains(QStringLiteral("key ignored")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET")));
}

TEST_F(HeldMapViewTest, EveryOperationFailsWithALoggedErrorBeforeReadyAndWorksAfter) {
    MapMarker marker(kFlorence, DotLook{});
    const struct {
        const char* name;
        std::function<bool(MapView&)> run;
    } operations[] = {
        {"zoom", [](MapView& m) { return m.zoom().has_value(); }},
        {"setZoom", [](MapView& m) { return m.setZoom(5); }},
        {"setZoom", [](MapView& m) { return m.setZoom(6, true); }},
        {"setCenter", [](MapView& m) { return m.setCenter(kFlorence, 13); }},
        {"setContinuousZoom", [](MapView& m) { return m.setContinuousZoom(true); }},
        {"addOverlay", [&](MapView& m) { return m.addOverlay(&marker); }},
        {"clearOverlays", [](MapView& m) { return m.clearOverlays(); }},
    };
    // Both states before ready are covered: without a stage, and attached with the source still
    // silent.
    for (bool attached : {false, true}) {
        if (attached) attach();
        for (const auto& op : operations) {
            SCOPED_TRACE(std::string(op.name) + (attached ? " (loading)" : " (never attached)"));
            // A fresh capture for each operation, since setZoom is listed twice and an earlier
            // message would otherwise satisfy the check.
            LogCapture log;
            EXPECT_FALSE(op.run(map));
            EXPECT_TRUE(log.contains(QStringLiteral("%1 refused").arg(op.name)));
        }
    }
    EXPECT_EQ(map.overlayCount(), 0);
    EXPECT_EQ(map.displayZoom(), 1.0) << "a refused operation changes nothing";

    source.answerAll();
    ASSERT_TRUE(map.isReady());
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_TRUE(op.run(map));
    }
}

// ---- zoom and centre

TEST_F(MapViewFixture, ZoomJumpsOrGlidesAsAskedAndLandsOnTheLevel) {
    // A glide needs both the view's continuous setting and an animated call; with either missing,
    // the display is on level 13 at once.
    const struct {
        bool continuous;
        bool animated;
        bool glides;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    attachReady();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "continuous " << c.continuous << " animated " << c.animated);
        ASSERT_TRUE(map.setCenter(kFlorence, 12));
        ASSERT_TRUE(map.setContinuousZoom(c.continuous));
        ASSERT_TRUE(map.setZoom(13, c.animated));
        EXPECT_EQ(map.zoom(), 13.0) << "zoom() reads the level being approached";
        if (c.glides) {
            EXPECT_EQ(map.displayZoom(), 12.0);
            // At 150 ms the glide must still be under way and at 350 ms it must have landed, which
            // bounds its duration from both sides.
            scheduler().advance(150);
            EXPECT_GT(map.displayZoom(), 12.0);
            EXPECT_LT(map.displayZoom(), 13.0);
            scheduler().advance(200);
        }
        EXPECT_EQ(map.displayZoom(), 13.0);
        EXPECT_EQ(map.zoom(), 13.0);
    }
}

// The second step starts from 14, the level being approached, and so ends at 15. Adding 1 to the
// displayed zoom at 100 ms would land between levels.
TEST_F(MapViewFixture, ZoomStepsTakenDuringAGlideAddUpToWholeLevels) {
    attachReady();
    map.setCenter(kFlorence, 13);
    map.setContinuousZoom(true);
    map.setZoom(*map.zoom() + 1, true);
    scheduler().advance(100);
    map.setZoom(*map.zoom() + 1, true);
    scheduler().advance(1000);
    EXPECT_EQ(map.displayZoom(), 15.0);
}

TEST_F(MapViewFixture, ZoomIsKeptInsideTheRangeOfLevels) {
    attachReady();
    map.setZoom(-3);
    EXPECT_EQ(map.zoom(), MapView::kMinZoom);
    map.setCenter(kFlorence, 40);
    EXPECT_EQ(map.zoom(), MapView::kMaxZoom);
    LogCapture log;
    // NaN compares false with both bounds, so clamping alone would not catch it; it has to be
    // refused with the zoom left as it was.
    EXPECT_FALSE(map.setZoom(std::nan("")));
    EXPECT_EQ(map.zoom(), MapView::kMaxZoom);
}

TEST_F(MapViewFixture, SetCenterDuringAGlideStopsIt) {
    attachReady();
    map.setCenter(kFlorence, 10);
    map.setContinuousZoom(true);
    map.setZoom(14, true);
    scheduler().advance(100);
    // The new centre comes with its own zoom; a glide left running would carry the view on towards
    // 14.
    map.setCenter(kFlorence, 9);
    scheduler().advance(1000);
    EXPECT_EQ(map.displayZoom(), 9.0);
}

// ---- pan

TEST_F(MapViewFixture, APanMovesTheCentreByTheDraggedPixelsAtTheZoom) {
    // The drag threshold lies between 5 and 6 units. It cannot be the sum of both axes, as {3, 4}
    // adds up to 7 and does not pan while {0, 6} does.
    const struct {
        QPointF by;
        bool pans;
    } cases[] = {
        {{40, 0}, true},    {{0, -30}, true},
        {{-120, 75}, true}, {{3, 4}, false},  // 5 units: a shaky tap
        {{0, 6}, true},
    };
    attachReady();
    for (double zoom : {3.0, 13.0, 16.5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "zoom " << zoom << " by " << c.by.x() << "," << c.by.y());
            // Puts the centre back, so that no case inherits the pan before it.
            map.setCenter(kFlorence, zoom);
            drag(viewCentre(), c.by);
            const GeoPoint after = map.center();
            if (!c.pans) {
                EXPECT_DOUBLE_EQ(after.lat(), kFlorence.lat());
                EXPECT_DOUBLE_EQ(after.lng(), kFlorence.lng());
                continue;
            }
            // Dragging the map right brings the west into view.
            const double degreesPerUnit = 360.0 / (256.0 * std::exp2(zoom));
            // Longitude is linear in world pixels. At zoom 3 the world is 2048 units wide, about
            // 0.176 degrees a unit, so dragging 40 to the right moves the centre 7.03 degrees
            // west. The first units of the drag, below the threshold, count too.
            EXPECT_NEAR(after.lng(), kFlorence.lng() - c.by.x() * degreesPerUnit, 1e-9);
            // Latitude is not linear in Mercator, so the expected value goes through world pixels
            // at the same zoom.
            const GeoPoint expected = WebMercator::fromWorldPixel(
                WebMercator::toWorldPixel(kFlorence, zoom) - c.by, zoom);
            EXPECT_NEAR(after.lat(), expected.lat(), 1e-9);
            // World pixels grow southwards, so dragging down must bring in the north; this checks
            // the sign without relying on the projection helpers.
            if (c.by.y() > 0) {
                EXPECT_GT(after.lat(), kFlorence.lat());
            }
        }
    }
}

TEST_F(MapViewFixture, APanGoesOnWhenTheFingerLeavesTheView) {
    attachReady();
    map.setCenter(kFlorence, 12);
    // From inside the view to far above it, over the screen's header.
    drag(viewCentre(), {0, -300});
    const GeoPoint expected =
        WebMercator::fromWorldPixel(WebMercator::toWorldPixel(kFlorence, 12) + QPointF(0, 300), 12);
    EXPECT_NEAR(map.center().lat(), expected.lat(), 1e-9);
}

// Were the release counted as a click, the tap right after it would pair with it into a double
// click. The second tap then pairs with the first.
TEST_F(MapViewFixture, TheReleaseOfAPanIsNotATapOnTheMap) {
    attachReady();
    int clicks = 0, doubleClicks = 0;
    map.addEventListener(PointerEvent::CLICK, [&](Event&) { ++clicks; });
    map.addEventListener(PointerEvent::DOUBLE_CLICK, [&](Event&) { ++doubleClicks; });
    drag(viewCentre(), {50, 0});
    tap(viewCentre());  // right after the pan
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 0);
    tap(viewCentre());
    EXPECT_EQ(doubleClicks, 1) << "two taps are still a double click";
}

// ---- input for the owner

TEST_F(MapViewFixture, PinchAndDoubleClickReachListenersOnTheView) {
    attachReady();
    map.setCenter(kFlorence, 13);
    MapMarker dot(kFlorence, DotLook{});
    map.addOverlay(&dot);
    QList<double> scales;
    int doubleClicks = 0;
    map.on<GestureEvent>(GestureEvent::GESTURE_ZOOM,
                         [&](GestureEvent& e) { scales << e.scaleX(); });
    map.addEventListener(PointerEvent::DOUBLE_CLICK, [&](Event&) { ++doubleClicks; });
    // On bare map and over a marker, which lets input through to the map.
    for (QPointF at : {QPointF(60, 60), viewCentre()}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        scales.clear();
        doubleClicks = 0;
        stage().pinch(onStage(at), 0.8, 0.8);
        stage().pinch(onStage(at), 1.25, 1.2);
        // The listener records the horizontal factor, hence 1.25 and not 1.2 from the second
        // pinch.
        EXPECT_EQ(scales, (QList<double>{0.8, 1.25}));
        tap(at);
        tap(at);
        EXPECT_EQ(doubleClicks, 1);
    }
    EXPECT_EQ(map.zoom(), 13.0) << "the view itself does not zoom on them";
}

// ---- tiles asked for

TEST_F(HeldMapViewTest, AsksForExactlyTheVisibleTilesAndAMarginAtTheZoom) {
    // The levels asked for are 12, 15, 18, 5, 9 and 0. A new case needs a level of its own, or
    // tiles already held would be missing from its requests.
    const struct {
        GeoPoint centre;
        double zoom;
        QSizeF size;
    } cases[] = {
        {kFlorence, 12, {480, 420}},
        {kFlorence, 15.4, {480, 420}},  // fractional: the nearest level, scaled
        {kFlorence, 19.6, {480, 420}},  // beyond the source's deepest level
        {GeoPoint(-33.86, 151.2), 5, {480, 800}},
        {GeoPoint(64.1, 179.95), 9, {480, 420}},  // across the antimeridian
        {GeoPoint(0, 0), 0, {480, 420}},
    };
    attach();
    source.answerAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.centre.lat() << "," << c.centre.lng() << " z" << c.zoom);
        map.setSize(c.size.width(), c.size.height());
        // Cleared after the resize, so that anything asked for at the old centre does not count.
        source.forgetRequests();
        map.setCenter(c.centre, c.zoom);
        const QSet<TileKey> expected = visibleTiles(c.centre, c.zoom, c.size, source.maxZoom());
        EXPECT_EQ(source.requestedSince(0), expected);
        // Comparing sets would hide a tile asked for twice; the length of the list shows it.
        EXPECT_EQ(source.requests().size(), expected.size()) << "each tile once";
        source.answerAll();
    }
}

TEST_F(HeldMapViewTest, AtZoomOneTheWholeWorldIsFourTiles) {
    attach();
    EXPECT_EQ(source.requestedSince(0),
              (QSet<TileKey>{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}));
}

// The glide from 12 to 14 passes level 13 on its way, yet no tile of 13 may be requested.
TEST_F(HeldMapViewTest, AGlideAsksOnlyForTheLevelItEndsAt) {
    attach();
    source.answerAll();
    map.setCenter(kFlorence, 12);
    source.answerAll();
    map.setContinuousZoom(true);
    source.forgetRequests();
    map.setZoom(14, true);
    scheduler().advance(1000);
    EXPECT_EQ(source.requestedSince(0), visibleTiles(kFlorence, 14, {480, 420}, 18));
}

TEST_F(HeldMapViewTest, TilesAlreadyHeldOrOnTheirWayAreNotAskedForAgain) {
    const QSizeF size(480, 420);
    attach();
    source.answerAll();
    map.setCenter(kFlorence, 12);
    source.answerAll();
    source.forgetRequests();
    map.setZoom(13);
    map.setZoom(12);  // held
    map.setZoom(13);  // on their way
    // Three zoom changes, one batch of requests: level 12 was answered earlier, and the level 13
    // tiles from the first change are still pending at the third.
    EXPECT_EQ(source.requests().size(), visibleTiles(kFlorence, 13, size, 18).size());
    map.setZoom(12);
    source.answerAll();

    source.forgetRequests();
    drag(viewCentre(), {100, 0});
    drag(viewCentre(), {-100, 0});
    const GeoPoint west =
        WebMercator::fromWorldPixel(WebMercator::toWorldPixel(kFlorence, 12) - QPointF(100, 0), 12);
    // The drag to the right puts the centre 100 pixels west. Tiles the starting view already held
    // are subtracted, and the drag back needs nothing new.
    EXPECT_EQ(source.requestedSince(0),
              visibleTiles(west, 12, size, 18).subtract(visibleTiles(kFlorence, 12, size, 18)))
        << "only what the pan uncovered, and nothing on the way back";
}

TEST_F(HeldMapViewTest, AFailedTileIsAskedForAgainOnlyAfterAWhile) {
    const QSet<TileKey> atTwelve = visibleTiles(kFlorence, 12, {480, 420}, 18);
    attach();
    source.answerAll();
    map.setCenter(kFlorence, 12);
    source.failAll();
    // Leaving for level 13 and coming back makes the view look at its level 12 tiles again.
    map.setZoom(13);
    source.answerAll();
    source.forgetRequests();
    map.setZoom(12);
    EXPECT_TRUE(source.requests().isEmpty());
    map.setZoom(13);
    // The wait is spent at level 13, whose tiles are held, so the requests seen afterwards come
    // from the return to 12 alone.
    scheduler().advance(MapView::kRetryFailedMs);
    map.setZoom(12);
    EXPECT_EQ(source.requestedSince(0), atTwelve);
}

TEST_F(HeldMapViewTest, RepaintsOnlyWhenSomethingShownChanged) {
    attach();
    source.answerAll();
    map.setCenter(kFlorence, 12);
    const QSet<TileKey> inView = visibleTiles(kFlorence, 12, {480, 420}, 18);
    // Clears the repaint request left by the move, so the checks below see new ones only.
    stage().repainted();

    map.setZoom(12);
    map.setCenter(kFlorence, 12);
    EXPECT_FALSE(stage().needsRepaint()) << "nothing moved";

    // Margin tiles lie wholly outside the view.
    TileKey marginTile{}, shownTile{};
    bool haveMargin = false, haveShown = false;
    // At the whole zoom 12 a view unit is one level pixel, so half of 480 by 420 can be subtracted
    // directly from the centre.
    const QRectF view(WebMercator::toWorldPixel(kFlorence, 12) - QPointF(240, 210),
                      QSizeF(480, 420));
    for (const TileKey& k : inView) {
        const QRectF tile(k.x * 256.0, k.y * 256.0, 256, 256);
        if (tile.intersects(view)) {
            shownTile = k;
            haveShown = true;
        } else {
            marginTile = k;
            haveMargin = true;
        }
    }
    // Fails if the margin ever becomes too small to hold a tile wholly outside the view, rather
    // than testing an empty key.
    ASSERT_TRUE(haveMargin && haveShown);
    // The margin tile has to come first: once the shown tile has asked for a repaint, the flag
    // could no longer tell them apart.
    ASSERT_TRUE(source.answer(marginTile));
    EXPECT_FALSE(stage().needsRepaint()) << "a tile in the margin changes nothing on screen";
    ASSERT_TRUE(source.answer(shownTile));
    EXPECT_TRUE(stage().needsRepaint());
}

TEST_F(MapViewFixture, KeepsABoundedNumberOfTiles) {
    attachReady();
    map.setTileLimit(20);
    map.setCenter(kFlorence, 12);
    for (int i = 0; i < 12; ++i) {
        // Alternates 200 right and 180 down, so the view climbs north-west in steps, 1200 by 1080
        // pixels in all, and keeps uncovering new tiles.
        drag(viewCentre(), {i % 2 ? 0.0 : 200.0, i % 2 ? 180.0 : 0.0});
        scheduler().advance(0);
        EXPECT_LE(map.cachedTileCount(), 20);
    }
}

class ZoomStepTest : public MapViewFixture {};

TEST_F(ZoomStepTest, StepsAddUpFromTheLevelTheViewIsHeadingTo) {
    EXPECT_FALSE(map.zoomBy(1, true)) << "refused before the map is ready";
    attachReady();
    ASSERT_TRUE(map.setContinuousZoom(true));
    ASSERT_TRUE(map.setZoom(12));
    EXPECT_TRUE(map.zoomBy(1, true));
    EXPECT_TRUE(map.zoomBy(1, true));  // before the first glide has landed
    EXPECT_EQ(map.zoom(), 14);
    // Counted from the target 14, not from the zoom on display, and without animation, so it
    // replaces the glide under way.
    EXPECT_TRUE(map.zoomBy(-3));
    EXPECT_EQ(map.zoom(), 11);
    // Long enough for the abandoned glide to have landed; the view must still show 11.
    scheduler().advance(1000);
    EXPECT_DOUBLE_EQ(map.displayZoom(), 11);
}
