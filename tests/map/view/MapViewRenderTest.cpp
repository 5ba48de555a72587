// What the map view draws: the tile under each pixel, clipped to its
// rectangle, the background where a tile is missing, and the stand-ins of
// the next level up or down while a zoom level loads.
#include <gtest/gtest.h>

#include <QLineF>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "map/geometry/WebMercator.h"
#include "map/view/GlidePicture.h"
#include "map/view/MapMarker.h"
#include "map/view/MapViewFixture.h"
#include "stage/Renderer.h"

namespace {

const GeoPoint kFlorence(43.7696, 11.2558);
const QRgb kWhite = qRgb(255, 255, 255);

DotLook blackDot(double radius) {
    DotLook look;
    look.fillColor = Qt::black;
    look.strokeColor = Qt::black;
    look.radius = radius;
    return look;
}

QRgb colourOf(const TileKey& key) {
    return ScriptedTileSource::colourOf(key).rgb();
}

class MapViewRenderTest : public MapViewFixture {
protected:
    MapViewRenderTest() : MapViewFixture(ScriptedTileSource::Mode::Held) {}

    // The stage at one device pixel per unit, over white.
    QImage render() {
        QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        QPainter p(&image);
        Renderer::render(p, stage(), QSizeF(image.size()));
        return image;
    }
    QImage renderAt(QSize device) {
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        QPainter p(&image);
        Renderer::render(p, stage(), QSizeF(image.size()));
        return image;
    }
    // As the window paints: only what changed; answers that region.
    QRegion paintChanges(QImage& image) {
        const QRegion region = stage().takeChanges(
            Renderer::fitTransform(stage(), QSizeF(image.size())), image.rect());
        QPainter p(&image);
        p.setClipRegion(region);
        p.fillRect(image.rect(), kWhite);
        Renderer::render(p, stage(), QSizeF(image.size()), region);
        return region;
    }
    // The part of the view a tile covers, in view units.
    QRectF placeOf(const TileKey& key) const {
        const double scale = std::exp2(map.displayZoom() - key.z);
        const QPointF centre = WebMercator::toWorldPixel(map.center(), key.z);
        const QPointF topLeft = viewCentre() + (QPointF(key.x, key.y) * 256 - centre) * scale;
        return QRectF(topLeft, QSizeF(256, 256) * scale) & QRectF(0, 0, kWidth, kHeight);
    }
    QTransform viewToDevice(QSize device) {
        return map.globalTransform() * Renderer::fitTransform(stage(), QSizeF(device));
    }
    // Colours compared as 8-bit RGB: the device's precision.
    QRgb pixelAt(const QImage& image, QPointF local) const {
        return image.pixel(onStage(local).toPoint()) | 0xFF000000u;
    }
    // The tile of `level` under a view-local point, at the current camera.
    TileKey tileUnder(QPointF local, int level) const {
        return WebMercator::tileAt(map.fromLocal(local), level);
    }
    void readyAt(double zoom) {
        attach();
        source.answerAll();
        map.setCenter(kFlorence, zoom);
        source.answerAll();
    }
};

}  // namespace

TEST_F(MapViewRenderTest, EachPixelShowsTheTileUnderIt) {
    readyAt(12);
    const QImage image = render();
    for (QPointF at : {QPointF(5, 5), viewCentre(), QPointF(470, 410), QPointF(300, 40)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_EQ(pixelAt(image, at), colourOf(tileUnder(at, 12)));
    }
    EXPECT_EQ(image.pixel(240, int(kTop) - 2), kWhite) << "nothing above the view";
    EXPECT_EQ(image.pixel(240, int(kTop + kHeight) + 2), kWhite) << "nothing below it";
}

TEST_F(MapViewRenderTest, AMissingTileShowsTheBackground) {
    attach();
    source.answerAll();
    map.setCenter(kFlorence, 12);
    const TileKey centre = tileUnder(viewCentre(), 12);
    source.answer(centre);
    const QImage before = render();
    source.failAll();
    const QImage image = render();
    EXPECT_EQ(pixelAt(image, viewCentre()), colourOf(centre));
    const QRgb background = pixelAt(image, {2, 2});
    EXPECT_NE(background, kWhite);
    EXPECT_NE(background, colourOf(tileUnder({2, 2}, 12)));
    EXPECT_EQ(pixelAt(before, {2, 2}), background) << "a tile on its way looks like a missing one";
}

TEST_F(MapViewRenderTest, WhileALevelLoadsTheLevelsAroundItStandIn) {
    readyAt(12);
    const TileKey parent = tileUnder(viewCentre(), 12);
    map.setZoom(13);
    EXPECT_EQ(pixelAt(render(), viewCentre()), colourOf(parent))
        << "zooming in: the parent, scaled up";
    source.answerAll();
    const TileKey child = tileUnder(viewCentre(), 13);
    EXPECT_EQ(pixelAt(render(), viewCentre()), colourOf(child));

    map.setCenter(GeoPoint(kFlorence.lat(), kFlorence.lng() + 0.5), 13);
    source.answerAll();
    const TileKey finer = tileUnder(viewCentre(), 13);
    map.setZoom(12);
    EXPECT_EQ(pixelAt(render(), viewCentre()), colourOf(finer))
        << "zooming out: the children, scaled down";
}

TEST_F(MapViewRenderTest, OverlaysAreClippedToTheView) {
    readyAt(12);
    MapMarker dot(map.fromLocal({240, 4}), blackDot(15));  // straddles the top edge
    map.addOverlay(&dot);
    const QImage image = render();
    EXPECT_EQ(pixelAt(image, {240, 8}), qRgb(0, 0, 0));
    EXPECT_EQ(pixelAt(image, {240, -6}), kWhite);
}

TEST_F(MapViewRenderTest, FractionalZoomScalesTheNearestLevel) {
    readyAt(12);
    map.setZoom(12.4);
    source.answerAll();
    const QImage image = render();
    // 12.4 draws level 12 at 2^0.4 units per pixel.
    for (QPointF at : {QPointF(20, 20), viewCentre(), QPointF(450, 400)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        const QPointF world =
            WebMercator::toWorldPixel(kFlorence, 12) + (at - viewCentre()) / std::exp2(0.4);
        const TileKey expected{12, int(world.x() / 256), int(world.y() / 256)};
        EXPECT_EQ(pixelAt(image, at), colourOf(expected));
    }
}

TEST_F(MapViewRenderTest, AtPhoneResolutionTilesMeetWithoutSeams) {
    readyAt(12);
    // The design surface stretched unevenly, as on a 1080 x 1920 phone.
    const QSize device(1080, 1920);
    const double sx = 1080.0 / 480, sy = 1920.0 / 800;
    for (int frame = 0; frame < 3; ++frame) {  // again from the copies kept
        SCOPED_TRACE(frame);
        const QImage image = renderAt(device);
        const QRgb background = qRgb(0xE6, 0xE4, 0xE0);
        // Through the middle of the view, across every tile edge.
        const int row = int((kTop + kHeight / 2) * sy), column = int(240 * sx);
        for (int x = 0; x < device.width(); ++x)
            ASSERT_NE(image.pixel(x, row) | 0xFF000000u, background) << "seam at x " << x;
        for (int y = int(kTop * sy) + 1; y < int((kTop + kHeight) * sy) - 1; ++y)
            ASSERT_NE(image.pixel(column, y) | 0xFF000000u, background) << "seam at y " << y;
        // Away from tile edges, each pixel is its tile's colour.
        for (QPointF at : {QPointF(30, 30), viewCentre(), QPointF(400, 390)}) {
            const TileKey key = tileUnder(at, 12);
            const QPointF d = map.localToGlobal(at);
            EXPECT_EQ(image.pixel(int(d.x() * sx), int(d.y() * sy)) | 0xFF000000u, colourOf(key));
        }
        drag(viewCentre(), {37.3, 11.6});
    }
}

namespace {
struct GlideCase {
    const char* name;
    double by;  // levels
    QSize device;
};

const GlideCase kGlideCases[] = {
    {"InAtPhone", 1, {720, 1440}},
    {"OutAtPhone", -1, {720, 1440}},
    {"InAtLargeScreen", 1, {1080, 1920}},
    {"OutAtLargeScreen", -1, {1080, 1920}},
};

class GlideTest : public MapViewRenderTest, public ::testing::WithParamInterface<GlideCase> {};

// How far, in device pixels, a view-local point lies from the nearest edge of
// the tile of `level` under it, with the camera at `camera` on `device`.
double deviceDistanceToTileEdge(const MapCamera& camera, QPointF local, int level,
                                double deviceScale) {
    const double tileUnits = camera.worldUnits() / std::exp2(level);
    const QPointF world =
        camera.centre +
        (local - QPointF(camera.size.width(), camera.size.height()) / 2) / camera.worldUnits();
    const double x = world.x() * std::exp2(level), y = world.y() * std::exp2(level);
    const double inX = x - std::floor(x), inY = y - std::floor(y);
    const double edge = std::min({inX, 1 - inX, inY, 1 - inY});
    return edge * tileUnits * deviceScale;
}
}  // namespace

// Every frame of a glide is compared with the plain drawing of the map: each
// pixel shows the tile under it of the level of the wider of the two views
// (the one the glide starts from zooming in, the one it lands on zooming
// out), where the camera is now: that view's picture, enlarged. Tolerance:
// exact, except within two device pixels of a tile's edge, where a
// neighbour's colour may show (nearest-pixel scaling rounds the edges).
TEST_P(GlideTest, EachFrameIsTheMapTheGlideFoundScaledToTheCamera) {
    const GlideCase& c = GetParam();
    readyAt(12);
    const QSize device = c.device;
    renderAt(device);
    MapCamera from = map.camera();
    from.zoom = std::min(12.0, 12.0 + c.by);
    const int fromLevel = int(from.zoom);
    ASSERT_TRUE(map.setContinuousZoom(true));
    ASSERT_TRUE(map.zoomBy(c.by, true));
    source.answerAll();
    const QTransform toDevice = viewToDevice(device);
    const double deviceScale = toDevice.m11();
    for (qint64 ms : {48, 160, 256}) {
        SCOPED_TRACE(ms);
        scheduler().advance(16);
        while (scheduler().now() % 1000 < ms) scheduler().advance(16);
        source.answerAll();
        ASSERT_NE(map.displayZoom(), 12.0);
        ASSERT_NE(map.displayZoom(), 12.0 + c.by);
        const QImage image = renderAt(device);
        const MapCamera now = map.camera();
        const QTransform back = GlidePicture::between(from, now).inverted();
        int checked = 0;
        for (double ly = 2; ly < kHeight - 2; ly += 3) {
            for (double lx = 2; lx < kWidth - 2; lx += 3) {
                const QPointF local(lx, ly);
                const QPointF found = back.map(local);
                const double fromEdge =
                    std::min({found.x(), found.y(), kWidth - found.x(), kHeight - found.y()}) *
                    deviceScale * now.worldUnits() / from.worldUnits();
                if (std::abs(fromEdge) < 2 && fromEdge > 0) continue;
                ASSERT_GT(fromEdge, 0) << "beyond the picture at " << lx << "," << ly;
                const TileKey key = WebMercator::tileAt(from.fromLocal(found), fromLevel);
                const double edge = deviceDistanceToTileEdge(from, found, fromLevel, deviceScale) *
                                    now.worldUnits() / from.worldUnits();
                if (edge < 2) continue;
                const QPoint d = toDevice.map(local).toPoint();
                ASSERT_EQ(image.pixel(d) | 0xFF000000u, colourOf(key)) << "at " << lx << "," << ly;
                ++checked;
            }
        }
        EXPECT_GT(checked, 5000);
    }
}

INSTANTIATE_TEST_SUITE_P(Glides, GlideTest, ::testing::ValuesIn(kGlideCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The glide's fast paths: every frame of it is drawn from one picture, drawn
// once, and no tile is drawn; a frame at rest draws the tiles, never the
// picture. Where a unit of the picture's view spans 1.5 device pixels or more (on
// a phone's screen, all the time) a frame is scaled at half resolution and
// doubled. Counted on the picture, as each tile drawn would be a cache lookup.
class GlidePathTest : public MapViewRenderTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(GlidePathTest, AGlideDrawsOnePictureAndEveryFrameFromIt) {
    readyAt(12);
    ASSERT_TRUE(map.setContinuousZoom(true));
    const QSize device = GetParam();
    const bool dense = device.width() > 480;
    QImage image = renderAt(device);
    const GlidePicture& picture = map.glidePicture();
    for (int frame = 0; frame < 10; ++frame) {
        scheduler().advance(16);
        drag(viewCentre(), {7, 3}, 1);
        paintChanges(image);
    }
    EXPECT_EQ(picture.drawCount(), 0u) << "a pan drew a glide's picture";
    EXPECT_EQ(picture.showCount(), 0u);

    ASSERT_TRUE(map.zoomBy(1, true));
    int frames = 0;
    for (; frames < 60 && map.displayZoom() != 13; ++frames) {
        scheduler().advance(16);
        ASSERT_FALSE(paintChanges(image).isEmpty());
    }
    ASSERT_GE(frames, 10);
    EXPECT_EQ(picture.drawCount(), 1u) << "the picture drawn again during the glide";
    // Each frame in stripes, each stripe from the picture.
    EXPECT_GE(picture.showCount(), quint64(frames));
    // At one device pixel a unit, only the frames that enlarge the picture
    // half again or more are halved: the glide's first ones are not.
    if (dense) {
        EXPECT_EQ(picture.halvedShowCount(), picture.showCount());
    } else {
        EXPECT_GT(picture.halvedShowCount(), 0u);
        EXPECT_LT(picture.halvedShowCount(), picture.showCount()) << "halved at every size";
    }
    // A tile arriving during a glide joins its picture.
    ASSERT_TRUE(map.zoomBy(1, true));
    scheduler().advance(16);
    paintChanges(image);
    const quint64 before = picture.drawCount();
    source.answerAll();
    scheduler().advance(16);
    paintChanges(image);
    EXPECT_EQ(picture.drawCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, GlidePathTest,
                         ::testing::Values(QSize(720, 1440), QSize(480, 800)),
                         [](const auto& param) {
                             return std::to_string(param.param.width()) + "x" +
                                    std::to_string(param.param.height());
                         });

// Over a gliding map, a translucent marker blends once over an opaque one,
// and the markers' images are scaled as they are, not drawn anew each frame.
TEST_F(MapViewRenderTest, AGlidingFrameBlendsATranslucentOverlayOnceOverAnOpaqueOne) {
    readyAt(12);
    MapMarker opaque(map.center(), blackDot(40));
    DotLook veil;
    veil.fillColor = Qt::white;
    veil.strokeColor = Qt::white;
    veil.fillOpacity = 0.5;
    veil.radius = 30;
    const QPointF veilAt = viewCentre() + QPointF(90, 0);
    MapMarker translucent(map.fromLocal(veilAt), veil);
    map.addOverlay(&opaque);
    map.addOverlay(&translucent);
    const QSize device(1080, 1920);
    renderAt(device);  // the markers' images, at full size
    ASSERT_TRUE(map.setContinuousZoom(true));
    ASSERT_TRUE(map.zoomBy(1, true));
    source.answerAll();
    scheduler().advance(16);
    scheduler().advance(16);
    ASSERT_NE(map.displayZoom(), 12.0);
    const QImage image = renderAt(device);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0)
        << "a marker's image is scaled while the map glides, not drawn anew at each size";
    const double sx = device.width() / 480.0, sy = device.height() / 800.0;
    // Beside the black dot, over a tile: half white, half the tile.
    const QPointF local = map.toLocal(translucent.point());
    const int level = map.tileLevel(map.displayZoom());
    const double tileUnits = std::exp2(map.displayZoom() - level) * 256;
    const QPointF world =
        WebMercator::toWorldPixel(map.center(), level) + (local - viewCentre()) * (256 / tileUnits);
    const QColor tile(colourOf({level, int(world.x() / 256), int(world.y() / 256)}));
    const QColor got =
        image.pixelColor(QPointF(onStage(local).x() * sx, onStage(local).y() * sy).toPoint());
    EXPECT_NEAR(got.red(), (tile.red() + 255) / 2, 4) << got.name().toStdString();
    EXPECT_NEAR(got.green(), (tile.green() + 255) / 2, 4) << got.name().toStdString();
    EXPECT_NEAR(got.blue(), (tile.blue() + 255) / 2, 4) << got.name().toStdString();
}

// After a glide lands, the picture stays while the level's copies are made,
// a part a frame, each whole copy repainting its own tile alone, the middle
// first, each once; the view then looks as a whole new render does, and rests.
TEST_F(MapViewRenderTest, AfterALandingTheTilesReplaceThePictureOneByOne) {
    readyAt(12);
    ASSERT_TRUE(map.setContinuousZoom(true));
    const QSize device(1080, 1920);
    QImage image = renderAt(device);
    for (int frame = 0; frame < 60; ++frame) {
        scheduler().advance(16);
        paintChanges(image);
    }
    ASSERT_FALSE(stage().needsRepaint());
    // Off the middle, where levels 12 and 13 show different tiles.
    const QPointF probe = viewCentre() + QPointF(150, 100);
    const TileKey before = tileUnder(probe, 12);

    ASSERT_TRUE(map.zoomBy(1, true));
    source.answerAll();
    for (int frame = 0; frame < 60 && map.displayZoom() != 13; ++frame) {
        scheduler().advance(16);
        paintChanges(image);
    }
    ASSERT_EQ(map.displayZoom(), 13);
    const TileKey after = tileUnder(probe, 13);
    ASSERT_NE(colourOf(before), colourOf(after));
    const QPoint at = viewToDevice(device).map(probe).toPoint();
    EXPECT_EQ(image.pixel(at) | 0xFF000000u, colourOf(before)) << "landed without the picture";

    QSet<TileKey> copied;
    for (int frame = 0; frame < 80; ++frame) {
        scheduler().advance(16);
        const QRegion region = paintChanges(image);
        if (region.isEmpty()) continue;
        const QRect box = region.boundingRect();
        const TileKey key =
            tileUnder(viewToDevice(device).inverted().map(QPointF(box.center())), 13);
        const QRectF tile = viewToDevice(device).mapRect(placeOf(key));
        SCOPED_TRACE(testing::Message() << "frame " << frame << ": " << box.x() << "," << box.y()
                                        << " " << box.width() << "x" << box.height());
        if (copied.isEmpty()) {
            EXPECT_EQ(key, tileUnder(viewCentre(), 13)) << "the middle first";
        }
        // Give or take the pixels a paint adds round antialiased edges.
        EXPECT_NEAR(box.left(), tile.left(), 3);
        EXPECT_NEAR(box.top(), tile.top(), 3);
        EXPECT_NEAR(box.right() + 1, tile.right(), 3);
        EXPECT_NEAR(box.bottom() + 1, tile.bottom(), 3);
        EXPECT_FALSE(copied.contains(key)) << "copied twice: " << key.toString().toStdString();
        copied.insert(key);
    }
    EXPECT_GE(copied.size(), 6);
    EXPECT_EQ(image.pixel(at) | 0xFF000000u, colourOf(after));
    EXPECT_FALSE(stage().needsRepaint());
    EXPECT_FALSE(scheduler().nextDue().has_value()) << "something still waits its turn";
    EXPECT_EQ(image, renderAt(device));
}

// Through a translucent map, as a fading screen draws it, a held picture
// still shows where a tile has no copy yet: neither the background nor a
// copy made by the paint.
TEST_F(MapViewRenderTest, ATranslucentMapKeepsThePictureWhereATileWaitsForItsCopy) {
    readyAt(12);
    ASSERT_TRUE(map.setContinuousZoom(true));
    const QSize device(1080, 1920);
    renderAt(device);
    ASSERT_TRUE(map.zoomBy(1, true));
    source.answerAll();
    for (int frame = 0; frame < 60 && map.displayZoom() != 13; ++frame) {
        scheduler().advance(16);
        renderAt(device);
    }
    ASSERT_EQ(map.displayZoom(), 13);
    map.setAlpha(0.5);
    // Far from the middle, whose tile is copied last.
    const QPointF probe(20, 20);
    const QImage image = renderAt(device);
    const QColor shown = image.pixelColor(viewToDevice(device).map(probe).toPoint());
    const QColor old(colourOf(tileUnder(probe, 12)));
    // Half the picture's colour over white.
    EXPECT_NEAR(shown.red(), (old.red() + 255) / 2, 3) << shown.name().toStdString();
    EXPECT_NEAR(shown.green(), (old.green() + 255) / 2, 3) << shown.name().toStdString();
    EXPECT_NEAR(shown.blue(), (old.blue() + 255) / 2, 3) << shown.name().toStdString();
}

// A pan while the picture is held ends it: the next frame draws the level.
TEST_F(MapViewRenderTest, APanWhileThePictureIsHeldShowsTheLevelAtOnce) {
    readyAt(12);
    ASSERT_TRUE(map.setContinuousZoom(true));
    const QSize device(1080, 1920);
    QImage image = renderAt(device);
    ASSERT_TRUE(map.zoomBy(1, true));
    source.answerAll();
    for (int frame = 0; frame < 60 && map.displayZoom() != 13; ++frame) {
        scheduler().advance(16);
        paintChanges(image);
    }
    ASSERT_EQ(map.displayZoom(), 13);
    drag(viewCentre(), {-41.3, 13.7});
    source.answerAll();
    paintChanges(image);
    const QPointF probe = viewCentre() + QPointF(150, 100);
    EXPECT_EQ(image.pixel(viewToDevice(device).map(probe).toPoint()) | 0xFF000000u,
              colourOf(tileUnder(probe, 13)));
    EXPECT_FALSE(scheduler().nextDue().has_value()) << "copies still made for a held picture";
}

// Gliding back to a level seen before, whose tile copies were partly kept,
// the landing is drawn as the glide drew it: the view must still end showing
// every tile from its copy, as a whole new render shows it, and rest.
TEST_F(MapViewRenderTest, AGlideBackToALevelSeenBeforeEndsWithEveryTileSharpAndRests) {
    readyAt(12);
    ASSERT_TRUE(map.setContinuousZoom(true));
    const QSize device(1080, 1920);
    QImage image = renderAt(device);
    const auto settle = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            scheduler().advance(16);
            source.answerAll();
            paintChanges(image);
        }
    };
    settle(60);
    for (const int step : {1, 1, -1, -1}) {
        SCOPED_TRACE(testing::Message() << "zoom " << map.displayZoom() << " by " << step);
        ASSERT_TRUE(map.zoomBy(step, true));
        settle(120);
        EXPECT_FALSE(stage().needsRepaint()) << "the view keeps asking for frames";
        // Tiles still counted rough would keep the screen drawn live.
        EXPECT_FALSE(map.describe().changesEveryFrame) << "a tile left waiting for its repaint";
        const QImage whole = renderAt(device);
        int worst = 0;
        for (int y = 0; y < device.height(); y += 3)
            for (int x = 0; x < device.width(); x += 3) {
                const QRgb a = image.pixel(x, y), b = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2) << "a tile left as the glide drew it";
    }
    scheduler().advance(1000);
    EXPECT_FALSE(scheduler().nextDue().has_value()) << "something still waits its turn";
}

namespace {
// Which tiles of the view's level are answered; the rest fail.
struct CoverCase {
    const char* name;
    QSize device;
    double zoom;
    bool (*answered)(const TileKey& key);
};

const CoverCase kCoverCases[] = {
    {"AllAtPhoneSize", {480, 800}, 12, [](const TileKey&) { return true; }},
    {"NoneAtPhoneSize", {480, 800}, 12, [](const TileKey&) { return false; }},
    {"CheckerAtLargeScreen",
     {1080, 1920},
     12,
     [](const TileKey& k) { return (k.x + k.y) % 2 == 0; }},
    {"OneColumnMissingAtLargeScreen",
     {1080, 1920},
     12,
     [](const TileKey& k) { return k.x % 3 != 0; }},
    {"CheckerAtAFractionalZoom",
     {1080, 1920},
     12.3,
     [](const TileKey& k) { return (k.x + k.y) % 2 == 1; }},
};

class MapCoverTest : public MapViewRenderTest, public ::testing::WithParamInterface<CoverCase> {};
}  // namespace

// The background is filled only where no opaque tile lies: every pixel of the
// view still shows its tile or the background, with no hole and no seam.
TEST_P(MapCoverTest, EveryPixelShowsItsTileOrTheBackground) {
    const CoverCase c = GetParam();
    attach();
    source.answerAll();
    map.setCenter(kFlorence, c.zoom);
    const int level = map.tileLevel(c.zoom);
    for (const TileKey& key : source.requestedSince(0))
        if (key.z == level && c.answered(key)) source.answer(key);
    source.failAll();
    const QImage image = renderAt(c.device);
    const QRgb background = qRgb(0xE6, 0xE4, 0xE0);
    const double sx = c.device.width() / 480.0, sy = c.device.height() / 800.0;
    const int n = 1 << level;
    int checked = 0;
    for (double ly = 0.5; ly < kHeight; ly += 3) {
        for (double lx = 0.5; lx < kWidth; lx += 3) {
            const QPointF local(lx, ly);
            const QPointF device(onStage(local).x() * sx, onStage(local).y() * sy);
            // Edges between tiles and the view's own edge may round either way.
            const QPointF nearby[] = {local + QPointF(2, 0), local - QPointF(2, 0),
                                      local + QPointF(0, 2), local - QPointF(0, 2)};
            const TileKey key = tileUnder(local, level);
            bool edge = lx < 2 || ly < 2 || lx > kWidth - 2 || ly > kHeight - 2;
            for (const QPointF& p : nearby) edge = edge || !(tileUnder(p, level) == key);
            if (edge) continue;
            const GeoPoint at = map.fromLocal(local);
            const bool inWorld = std::abs(at.lat()) < 85.05;
            const TileKey wrapped{key.z, ((key.x % n) + n) % n, key.y};
            const QRgb want = inWorld && c.answered(wrapped) ? colourOf(wrapped) : background;
            const QRgb got = image.pixel(device.toPoint()) | 0xFF000000u;
            ASSERT_EQ(got, want) << "at " << lx << "," << ly;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(Patterns, MapCoverTest, ::testing::ValuesIn(kCoverCases),
                         [](const ::testing::TestParamInfo<CoverCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
