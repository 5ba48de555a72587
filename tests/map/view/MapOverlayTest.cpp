// Overlays on the map view: shown once however often added, cleared, placed
// from their geographic coordinates as the view moves, and the draggable
// marker's drag end with the dropped point.
#include <gtest/gtest.h>

#include <memory>

#include "map/geometry/GeoBounds.h"
#include "map/geometry/WebMercator.h"
#include "map/view/MapImageOverlay.h"
#include "map/view/MapMarker.h"
#include "map/view/MapViewFixture.h"
#include "map/view/MarkerEvent.h"
#include "stage/Shape.h"

namespace {

// Puts markers and image overlays on a ready map view and compares where they land with positions
// worked out from Web Mercator world pixels around the view centre. Each test starts at kFlorence,
// zoom 13, hands the map pointers to overlays that it owns itself, then moves the camera or drives
// the pointer through the fixture. Results are read back as view-local positions, bounds, overlay
// counts or drag events. The view is 480 x 420, so its centre, where kFlorence starts, is (240,
// 210).
const GeoPoint kFlorence(43.7696, 11.2558);

// The point `offset` units from `centre` on the map at `zoom`.
GeoPoint offsetBy(const GeoPoint& centre, QPointF offset, double zoom) {
    // World pixels grow to the east and south, so a negative y offset lies north of `centre`. The
    // same offset covers half the ground at the next zoom level.
    return WebMercator::fromWorldPixel(WebMercator::toWorldPixel(centre, zoom) + offset, zoom);
}

// A pin-shaped stand-in for the marker art: 50 x 64, tip at the bottom middle.
std::unique_ptr<DisplayObject> pinArt() {
    auto s = std::make_unique<Shape>();
    s->beginFill(QColor(0x0076EB));
    // The origin is the top left corner, which puts the tip at (25, 64).
    s->drawRect(0, 0, 50, 64);
    return s;
}

class MapOverlayTest : public MapViewFixture {
protected:
    void SetUp() override {
        attachReady();
        map.setCenter(kFlorence, 13);
    }
    QPointF placeOf(const DisplayObject& o) const { return {o.x(), o.y()}; }
};

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

}  // namespace

TEST_F(MapOverlayTest, AnOverlayAddedTwiceIsShownOnce) {
    // Same point and same look: the count of 2 below shows that overlays are told apart by object,
    // not by place.
    MapMarker a(kFlorence, DotLook{}), b(kFlorence, DotLook{});
    EXPECT_TRUE(map.addOverlay(&a));
    EXPECT_TRUE(map.addOverlay(&b));
    EXPECT_TRUE(map.addOverlay(&a));
    EXPECT_EQ(map.overlayCount(), 2);
    EXPECT_TRUE(map.hasOverlay(&a));
    // With `b` added after it, `a` would be at index 1 had the third call moved it to the top.
    EXPECT_EQ(a.parent()->childIndex(&a), 0) << "adding again does not reorder";
}

TEST_F(MapOverlayTest, ClearingTakesEveryOverlayOffAndTheyCanComeBack) {
    // Declared before the overlay that points to it, so the art is destroyed last.
    Shape ring;
    ring.drawCircle(100, 100, 100);
    MapMarker dot(kFlorence, DotLook{});
    MapImageOverlay area(&ring, boundsAroundKm(kFlorence, 1));
    map.addOverlay(&area);
    map.addOverlay(&dot);
    EXPECT_TRUE(map.clearOverlays());
    EXPECT_EQ(map.overlayCount(), 0);
    EXPECT_FALSE(dot.isOnStage());
    // Off the map, a marker no longer has a camera to place itself by.
    EXPECT_EQ(dot.camera(), nullptr);
    EXPECT_TRUE(map.clearOverlays()) << "clearing an empty map is fine";
    map.addOverlay(&dot);
    EXPECT_EQ(map.overlayCount(), 1);
}

TEST_F(MapOverlayTest, AnOverlayThatDiesLeavesTheMap) {
    {
        // The inner block destroys the marker while it is still on the map, with no call to remove
        // it.
        MapMarker dot(kFlorence, DotLook{});
        map.addOverlay(&dot);
    }
    EXPECT_EQ(map.overlayCount(), 0);
}

TEST_F(MapOverlayTest, OneRingArtServesEachNewRing) {
    Shape ring;
    ring.drawCircle(100, 100, 100);
    // Held by pointer so that it can be destroyed after the second overlay has taken over the art.
    auto first = std::make_unique<MapImageOverlay>(&ring, boundsAroundKm(kFlorence, 1));
    map.addOverlay(first.get());
    map.clearOverlays();
    MapImageOverlay second(&ring, boundsAroundKm(kFlorence, 2));
    map.addOverlay(&second);
    // The older overlay's end must not pull the ring out of the newer one that now shows it.
    first.reset();
    EXPECT_EQ(second.art(), &ring);
    EXPECT_TRUE(ring.isOnStage());
}

TEST_F(MapOverlayTest, MarkersSitWhereTheirPointIsForTheView) {
    const struct {
        GeoPoint centre;
        double zoom;
        QPointF offset;  // of the marker from the centre, in units
    } cases[] = {
        {kFlorence, 13, {0, 0}},
        {kFlorence, 13, {100, -50}},
        {kFlorence, 16.5, {-230, 200}},
        {GeoPoint(-33.86, 151.2), 5, {17, 33}},
        {GeoPoint(64.1, 179.9), 8, {40, 0}},  // the marker lies past the antimeridian
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.lat() << "," << c.centre.lng() << " z" << c.zoom
                                        << " +" << c.offset.x() << "," << c.offset.y());
        map.setCenter(c.centre, c.zoom);
        // The marker dies at the end of each pass and so leaves the map before the next case.
        MapMarker dot(offsetBy(c.centre, c.offset, c.zoom), DotLook{});
        map.addOverlay(&dot);
        // In the last case the world is 65536 pixels wide, so 0.1 degree is about 18 pixels and
        // the marker lies about 22 past 180 degrees. It must still be at x = 280, not a world's
        // width away.
        expectNear(placeOf(dot), viewCentre() + c.offset);
    }
}

TEST_F(MapOverlayTest, OverlaysFollowPanZoomAndMoves) {
    MapMarker dot(kFlorence, DotLook{});
    map.addOverlay(&dot);
    drag(viewCentre(), {30, -20});
    expectNear(placeOf(dot), viewCentre() + QPointF(30, -20));

    map.setCenter(kFlorence, 13);
    map.setZoom(14);
    // Ten units at zoom 13 are 20 at zoom 14 and 40 at zoom 15, the offsets expected below.
    dot.setPoint(offsetBy(kFlorence, {10, 10}, 13));
    expectNear(placeOf(dot), viewCentre() + QPointF(20, 20), 1e-6);
    EXPECT_EQ(dot.point(), offsetBy(kFlorence, {10, 10}, 13));

    map.setContinuousZoom(true);
    map.setZoom(15, true);
    // Runs the animated zoom to its end; a position read midway would lie between 20 and 40.
    scheduler().advance(1000);
    expectNear(placeOf(dot), viewCentre() + QPointF(40, 40), 1e-6);
}

TEST_F(MapOverlayTest, AnImageOverlayFillsItsBoundsOnScreen) {
    Shape ring;
    ring.beginFill(Qt::blue);
    ring.drawCircle(100, 100, 100);
    const GeoBounds bounds = boundsAroundKm(kFlorence, 1);
    MapImageOverlay area(&ring, bounds);
    for (double zoom : {11.0, 14.0, 15.5}) {
        SCOPED_TRACE(zoom);
        map.setCenter(kFlorence, zoom);
        // Only the first pass really adds the overlay. In the later ones it is already on the map
        // and must have followed the new zoom.
        map.addOverlay(&area);
        const QPointF c = WebMercator::toWorldPixel(kFlorence, zoom);
        // With y growing downwards, the south-west corner gives the left and bottom edges and the
        // north-east one the right and top.
        const QPointF sw = WebMercator::toWorldPixel(bounds.southWest, zoom) - c + viewCentre();
        const QPointF ne = WebMercator::toWorldPixel(bounds.northEast, zoom) - c + viewCentre();
        const QRectF onScreen = ring.boundsIn(&map);
        EXPECT_NEAR(onScreen.left(), sw.x(), 1e-6);
        EXPECT_NEAR(onScreen.bottom(), sw.y(), 1e-6);
        EXPECT_NEAR(onScreen.right(), ne.x(), 1e-6);
        EXPECT_NEAR(onScreen.top(), ne.y(), 1e-6);
        // 1 km each way: a circle about the destination, not an ellipse.
        EXPECT_NEAR(onScreen.width(), onScreen.height(), onScreen.width() * 1e-3);
    }
}

TEST_F(MapOverlayTest, ADraggableMarkerReportsWhereItWasDropped) {
    IconLook look;
    look.draggable = true;
    // Half the art's width, so the pin keeps its size and its body reaches 64 units above the tip.
    look.radius = 25;
    MapMarker pin(kFlorence, pinArt(), look);
    map.addOverlay(&pin);
    QList<GeoPoint> drops;
    pin.on<MarkerEvent>(MapMarker::DRAG_END, [&](MarkerEvent& e) { drops << e.point(); });

    // Grab the pin by its body, above the tip.
    drag(viewCentre() + QPointF(0, -30), {30, -40});
    ASSERT_EQ(drops.size(), 1);
    // The pin was grabbed 30 units above its tip, but the point moves only by the drag itself: the
    // grab's offset must not leak into it.
    const GeoPoint expected = offsetBy(kFlorence, {30, -40}, 13);
    EXPECT_NEAR(drops[0].lat(), expected.lat(), 1e-9);
    EXPECT_NEAR(drops[0].lng(), expected.lng(), 1e-9);
    EXPECT_EQ(pin.point(), drops[0]);
    EXPECT_EQ(map.center(), MapCamera::fromWorld(MapCamera::toWorld(kFlorence)))
        << "dragging the marker does not pan the map";

    // It stays at its new point as the map moves on.
    drag({60, 60}, {-20, 0});
    expectNear(placeOf(pin), viewCentre() + QPointF(30 - 20, -40), 1e-6);

    // A press and release in place is no drag.
    tap(placeOf(pin) + QPointF(0, -30));
    EXPECT_EQ(drops.size(), 1);
}

TEST_F(MapOverlayTest, ADraggedMarkerStaysInsideTheView) {
    IconLook look;
    look.draggable = true;
    MapMarker pin(kFlorence, pinArt(), look);
    map.addOverlay(&pin);
    GeoPoint dropped;
    pin.on<MarkerEvent>(MapMarker::DRAG_END, [&](MarkerEvent& e) { dropped = e.point(); });
    drag(viewCentre() + QPointF(0, -30), {0, -400});  // far over the header
    // Unchecked, the tip would go from y = 210 to -190; it stops at the view's top edge.
    EXPECT_NEAR(pin.y(), 0.0, 1e-9);
    // The event carries the point where the marker was held, not the one under the pointer.
    EXPECT_NEAR(dropped.lat(), map.fromLocal({viewCentre().x(), 0}).lat(), 1e-9);
}

TEST_F(MapOverlayTest, MarkersThatCannotBeDraggedLetTheMapPan) {
    IconLook fixed;
    fixed.radius = 25;
    MapMarker pin(kFlorence, pinArt(), fixed);
    MapMarker dot(kFlorence, DotLook{});
    for (MapMarker* m : {&pin, &dot}) {
        map.setCenter(kFlorence, 13);
        // Takes off the marker of the pass before, so that only `m` is under the pointer.
        map.clearOverlays();
        map.addOverlay(m);
        int drops = 0;
        m->addEventListener(MapMarker::DRAG_END, [&](Event&) { ++drops; });
        drag(viewCentre() + QPointF(0, -5), {40, 0});
        EXPECT_EQ(drops, 0);
        // Dragging the map 40 units right brings its centre 40 units west.
        EXPECT_NEAR(map.center().lng(), offsetBy(kFlorence, {-40, 0}, 13).lng(), 1e-9);
    }
}

TEST_F(MapOverlayTest, AnIconIsScaledToItsRadiusWithItsTipOnThePoint) {
    IconLook look;
    look.radius = 50;  // twice the art's half width
    MapMarker pin(kFlorence, pinArt(), look);
    map.addOverlay(&pin);
    // Measured in the map's coordinates, so the icon's scale of 50 / 25 = 2 is included: 50 x 64
    // becomes 100 x 128.
    const QRectF art = pin.icon()->boundsIn(&map);
    EXPECT_NEAR(art.width(), 100, 1e-9);
    EXPECT_NEAR(art.height(), 128, 1e-9);
    EXPECT_NEAR(art.center().x(), viewCentre().x(), 1e-9);
    EXPECT_NEAR(art.bottom(), viewCentre().y(), 1e-9);
}
