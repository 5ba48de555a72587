// The offline basemap: the data file's decoder, the renderer's pixels on a
// hand-made world, the bundled data around Florence, and the tile source.
#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cmath>

#include "map/geometry/WebMercator.h"
#include "map/support/EventLoopWait.h"
#include "map/support/TileAnswers.h"
#include "map/tiles/BasemapData.h"
#include "map/tiles/BasemapFile.h"
#include "map/tiles/BasemapRenderer.h"
#include "map/tiles/OfflineBasemapTileSource.h"

namespace {

// Writes the basemap format from its description (scripts/make-basemap.js),
// independently of the decoder under test.
class BasemapWriter {
public:
    // Seven bits per byte, lowest first, with the top bit set on the bytes that have a successor:
    // 300 becomes AC 02, and values below 128 take one byte.
    void varint(quint64 v) {
        while (v >= 0x80) {
            body_.append(char((v & 0x7F) | 0x80));
            v >>= 7;
        }
        body_.append(char(v));
    }
    // Folds signs into small unsigned numbers: 0, -1, 1, -2 become 0, 1, 2, 3.
    void zigzag(qint64 v) { varint(v >= 0 ? quint64(v) * 2 : quint64(-v) * 2 - 1); }
    void bytes(const QByteArray& b) { body_.append(b); }

    // One layer of one feature of one ring, points as (lng, lat) in degrees.
    void layer(int kind, int minZoom, int maxZoom, const QList<QPointF>& lngLat) {
        varint(kind);
        varint(minZoom);
        varint(maxZoom);
        varint(1);
        // Start from opposite extremes so the first point sets the box; the list must therefore
        // not be empty.
        qint64 x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        QList<QPair<qint64, qint64>> q;
        for (const QPointF& p : lngLat) {
            // Coordinates are stored as whole ten-thousandths of a degree, so 20 degrees becomes
            // 200000.
            q.append({std::llround(p.x() * 1e4), std::llround(p.y() * 1e4)});
            x0 = std::min(x0, q.back().first);
            y0 = std::min(y0, q.back().second);
            x1 = std::max(x1, q.back().first);
            y1 = std::max(y1, q.back().second);
        }
        zigzag(x0), zigzag(y0), zigzag(x1), zigzag(y1);
        varint(1);
        varint(quint64(q.size()));
        // Points are stored as steps, the first one from the box's lower corner. The border at 10
        // E starts from (100000, 0), giving steps (0, 0) and (0, 200000).
        qint64 px = x0, py = y0;
        for (const auto& [x, y] : q) {
            zigzag(x - px);
            zigzag(y - py);
            px = x;
            py = y;
        }
    }
    // Four bytes of magic, one version byte, then qCompress output, which itself begins with the
    // four-byte uncompressed size. The damage test relies on these offsets.
    QByteArray file() const { return QByteArray("TVBM") + char(1) + qCompress(body_); }

private:
    QByteArray body_;
};

// A world with one square island (0..20 E, 0..20 N), a border along 10 E
// across it, and one town on it.
QByteArray islandFile() {
    BasemapWriter w;
    w.varint(2);
    w.layer(1, 0, 30, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    w.layer(3, 0, 30, {{10, 0}, {10, 20}});
    w.varint(1);
    // Places put latitude first, unlike ring points, and count in hundred-thousandths of a degree.
    w.zigzag(10 * 100000);  // lat
    w.zigzag(5 * 100000);   // lng
    w.varint(5000000);
    // Length of the name in bytes; it must match the text written next.
    w.varint(9);
    w.bytes("Testville");
    return w.file();
}

// Subtracts the tile's top-left corner, in world pixels at its zoom, from the point's position.
// The point must lie inside the tile, or the pixel read is out of range.
QRgb pixelAt(const QImage& tile, const TileKey& key, double lat, double lng) {
    const QPointF p = WebMercator::toWorldPixel(GeoPoint(lat, lng), key.z) -
                      QPointF(key.x * 256.0, key.y * 256.0);
    return tile.pixel(int(p.x()), int(p.y()));
}

// Compares channel by channel and ignores alpha; one channel outside the tolerance is enough to
// fail.
bool near(QRgb a, QRgb b, int tolerance = 6) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string hex(QRgb c) {
    return QString::number(c, 16).toStdString();
}

TEST(BasemapData, DecodesWhatTheFormatDescribes) {
    const auto data = BasemapData::fromBytes(islandFile());
    ASSERT_TRUE(data.ok()) << data.error().toStdString();
    ASSERT_EQ(data->layers.size(), 2);
    EXPECT_EQ(data->layers[0].kind, BasemapData::LayerKind::Land);
    EXPECT_EQ(data->layers[1].kind, BasemapData::LayerKind::Border);
    ASSERT_EQ(data->layers[0].features.size(), 1);
    const BasemapData::Feature& f = data->layers[0].features[0];
    ASSERT_EQ(f.ringCount, 1);
    ASSERT_EQ(data->ringSize(f.firstRing), 4);
    // Point 2 is the island's north-east corner, in the order islandFile wrote it. Decoded points
    // are fractions of the world's width and height, hence the zoom 0 pixel divided by 256: 20 E
    // gives 200 / 360, about 0.5556.
    const QPointF ne = data->ringPoints(f.firstRing)[2];
    const QPointF expected = WebMercator::toWorldPixel(GeoPoint(20, 20), 0) / 256.0;
    EXPECT_NEAR(ne.x(), expected.x(), 1e-9);
    EXPECT_NEAR(ne.y(), expected.y(), 1e-9);
    ASSERT_EQ(data->places.size(), 1);
    EXPECT_EQ(data->places[0].name, QStringLiteral("Testville"));
    EXPECT_EQ(data->places[0].population, 5000000u);
}

TEST(BasemapData, RejectsDamagedFilesWithoutCrashing) {
    const QByteArray good = islandFile();
    EXPECT_FALSE(BasemapData::fromBytes(QByteArray()));
    EXPECT_FALSE(BasemapData::fromBytes("TVBN" + good.mid(4)));
    QByteArray version = good;
    version[4] = 2;
    EXPECT_FALSE(BasemapData::fromBytes(version));
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    // Each shorter prefix must be refused, from the empty file to one missing a single byte.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(BasemapData::fromBytes(good.first(n))) << "prefix " << n;
    // Scribbles inside the compressed body: either refused or decoded, never a crash.
    QLoggingCategory::setFilterRules(
        QStringLiteral("default.warning=false"));  // qUncompress's complaints
    // Offset 9 is the first byte after the magic, the version and qCompress's size field, so only
    // the compressed stream is altered, one byte at a time on a fresh copy.
    for (qsizetype i = 9; i < good.size(); ++i) {
        QByteArray b = good;
        b[i] = char(b[i] ^ 0x5A);
        (void)BasemapData::fromBytes(b);
    }
    // The filter rules are global to the process; reset them for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
    // A decompressed body that lies about its counts and coordinates.
    BasemapWriter w;
    w.varint(1);
    w.varint(1), w.varint(0), w.varint(30);
    w.varint(1u << 30);  // features
    EXPECT_FALSE(BasemapData::fromBytes(w.file()));
    BasemapWriter far;
    far.varint(1);
    // 1e6 degrees is written as 10000000000, too large for 32 bits and far beyond any longitude.
    far.layer(1, 0, 30, {{0, 0}, {1e6, 0}, {0, 1}});
    far.varint(0);
    EXPECT_FALSE(BasemapData::fromBytes(far.file()));
}

TEST(BasemapRenderer, PaintsLandSeaBordersAndPlaces) {
    const auto data = BasemapData::fromBytes(islandFile());
    ASSERT_TRUE(data);
    // Tile 3/4/3 spans 0 to 45 E and 0 to about 41 N, so it holds the island, the town and the
    // sample points in the sea.
    const TileKey key = WebMercator::tileAt(GeoPoint(10, 10), 3);
    const QImage tile = BasemapRenderer::render(*data, key);
    ASSERT_EQ(tile.size(), QSize(256, 256));
    struct Case {
        const char* what;
        double lat, lng;
        QRgb colour;
    } cases[] = {
        {"island, east half", 6, 15, BasemapRenderer::kLand},
        {"island, west of the town", 17, 3, BasemapRenderer::kLand},
        {"open sea to the north-east", 35, 35, BasemapRenderer::kSea},
        {"sea just off the east coast", 10, 21.5, BasemapRenderer::kSea},
    };
    for (const Case& c : cases) {
        const QRgb got = pixelAt(tile, key, c.lat, c.lng);
        EXPECT_TRUE(near(got, c.colour))
            << c.what << ": got #" << hex(got) << ", wanted #" << hex(c.colour);
    }
    // A line thinner than a pixel covers it only in part: the darkest of the
    // three pixels across the border must be clearly darker than the land.
    const QPointF border =
        WebMercator::toWorldPixel(GeoPoint(15, 10), key.z) - QPointF(key.x * 256.0, key.y * 256.0);
    int darkest = 255;
    for (int dx : {-1, 0, 1})
        darkest = std::min(darkest, qGray(tile.pixel(int(border.x()) + dx, int(border.y()))));
    EXPECT_LT(darkest, qGray(BasemapRenderer::kLand) - 25) << "no border across the island";

    // The town's name is written to the right of its dot in the label colour.
    const QPointF town =
        WebMercator::toWorldPixel(GeoPoint(10, 5), 3) - QPointF(key.x * 256.0, key.y * 256.0);
    // Counts label-coloured pixels in a strip 64 wide and 13 high that starts 6 pixels right of
    // the dot. The wide tolerance of 60 also takes in blended edges of the letters.
    int dark = 0;
    for (int x = int(town.x()) + 6; x < int(town.x()) + 70 && x < 256; ++x)
        for (int y = int(town.y()) - 6; y <= int(town.y()) + 6; ++y)
            dark += near(tile.pixel(x, y), BasemapRenderer::kLabel, 60);
    EXPECT_GT(dark, 20) << "no label pixels beside Testville";
}

TEST(BasemapRenderer, NeighbouringTilesMeetAtTheirEdges) {
    const auto data = BasemapData::fromBytes(islandFile());
    ASSERT_TRUE(data);
    // Across the seam between a tile and its eastern neighbour (here over the
    // island's border line and coast), the last column of one must continue
    // in the first column of the other.
    const TileKey west = WebMercator::tileAt(GeoPoint(10, 19), 6);
    const TileKey east{west.z, west.x + 1, west.y};
    const QImage a = BasemapRenderer::render(*data, west);
    const QImage b = BasemapRenderer::render(*data, east);
    int differing = 0;
    // Compares the touching columns row by row; a row counts as differing when some channel is
    // more than 40 apart, and up to 8 of the 256 rows may be.
    for (int y = 0; y < 256; ++y) differing += !near(a.pixel(255, y), b.pixel(0, y), 40);
    EXPECT_LE(differing, 8);
}

// TORVEL_TEST_DATA must be a string literal set by the build, as it is joined to the next literal
// at compile time.
QString bundledBasemap() {
    return QStringLiteral(TORVEL_TEST_DATA "/../../assets/data/") +
           OfflineBasemapTileSource::defaultFileName();
}

double shareOf(const QImage& tile, QRgb colour) {
    qint64 hits = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) hits += near(tile.pixel(x, y), colour);
    return double(hits) / (tile.width() * tile.height());
}

TEST(BundledBasemap, SeaIsSeaAndTuscanyIsLand) {
    const auto loaded = BasemapData::fromFile(bundledBasemap());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    const std::shared_ptr<const BasemapData> data = *loaded;
    EXPECT_GT(data->places.size(), 1000);
    struct Case {
        const char* what;
        double lat, lng;
        int zoom;
        QRgb colour;
        // Least share of the tile that must have the colour. It stays below 1 to leave room for
        // whatever else is drawn there, such as labels and borders.
        double share;
    } cases[] = {
        {"Tyrrhenian Sea", 40.5, 12.0, 8, BasemapRenderer::kSea, 0.9},
        {"Ligurian Sea", 43.6, 9.3, 10, BasemapRenderer::kSea, 0.9},
        {"Chianti, south of Florence", 43.55, 11.3, 11, BasemapRenderer::kLand, 0.8},
        {"Florence", 43.7696, 11.2558, 14, BasemapRenderer::kLand, 0.7},
        {"Florence, street zoom", 43.7731, 11.2560, 16, BasemapRenderer::kLand, 0.8},
        {"Po valley", 45.0, 10.5, 9, BasemapRenderer::kLand, 0.8},
    };
    for (const Case& c : cases) {
        const TileKey key = WebMercator::tileAt(GeoPoint(c.lat, c.lng), c.zoom);
        const QImage tile = BasemapRenderer::render(*data, key);
        EXPECT_GE(shareOf(tile, c.colour), c.share) << c.what;
    }
}

TEST(OfflineBasemapSource, DrawsTilesAsynchronously) {
    const auto data = BasemapData::fromBytes(islandFile());
    ASSERT_TRUE(data);
    OfflineBasemapTileSource source(std::make_shared<const BasemapData>(*data));
    TileAnswers answers(source);
    const TileKey key = WebMercator::tileAt(GeoPoint(10, 10), 3);
    source.requestTile(key);
    source.requestTile(key);
    // Zoom 3 has columns 0 to 7, so column 9 is outside the grid. The three requests are to give
    // two answers: one for the repeated key and one failure.
    source.requestTile({3, 9, 0});
    // Nothing may be answered inside requestTile itself, before the event loop has run.
    EXPECT_EQ(answers.count(), 0);
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 2; }));
    for (const TileAnswers::Answer& a : answers.answers) {
        if (a.key == key) {
            ASSERT_TRUE(a.reason.isEmpty());
            EXPECT_TRUE(near(pixelAt(a.image, key, 6, 15), BasemapRenderer::kLand));
        } else {
            EXPECT_FALSE(a.reason.isEmpty()) << "a tile outside the grid";
        }
    }
}

TEST(OfflineBasemapSource, MissingDataFailsEveryTile) {
    OfflineBasemapTileSource source(QStringLiteral("/nonexistent/basemap.bin"));
    TileAnswers answers(source);
    // Both keys are inside the grid, so the failures come from the missing file alone.
    source.requestTile({0, 0, 0});
    source.requestTile({1, 1, 1});
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 2; }));
    EXPECT_EQ(answers.readyCount(), 0);
    EXPECT_TRUE(answers.answers[0].reason.contains(QLatin1String("unavailable")));
}

// The data belongs to whoever loaded it: sources handed one BasemapFile draw
// from one copy, and a source made afresh reads the file afresh, as a fresh
// process would, instead of a copy some earlier source left behind.
TEST(OfflineBasemapSource, DataBelongsToItsOwnersNotToTheProcess) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("basemap.bin"));
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        // A failed ASSERT returns from this lambda alone, not from the test. f closes on leaving,
        // which flushes the bytes before a source reads them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // True for a drawn tile, false for a tileFailed answer; either one ends the wait.
    auto drawsOneTile = [](OfflineBasemapTileSource& source) {
        TileAnswers answers(source);
        source.requestTile({0, 0, 0});
        EXPECT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; }));
        return answers.readyCount() == 1;
    };
    write(islandFile());
    auto file = std::make_shared<BasemapFile>(path);
    OfflineBasemapTileSource first(file);
    // The good data must be drawn before the file is overwritten, so that the shared BasemapFile
    // has it loaded by then.
    ASSERT_TRUE(drawsOneTile(first));

    write("not a basemap");
    OfflineBasemapTileSource sharing(file);
    EXPECT_TRUE(drawsOneTile(sharing)) << "a source sharing the loaded file loads nothing";
    // Given the path, this source opens the file itself and finds the bad bytes, so its one tile
    // must fail.
    OfflineBasemapTileSource fresh(path);
    EXPECT_FALSE(drawsOneTile(fresh)) << "a fresh source drew data another source had loaded";
}

}  // namespace
