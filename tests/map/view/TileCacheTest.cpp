// The view's bounded tile store: the tile used longest ago goes first, and
// images are kept in a format that blits without conversion.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "map/view/ScaledTiles.h"
#include "map/view/TileCache.h"

TEST(TileCacheTest, DropsTheTileUsedLongestAgo) {
    TileCache cache(2);
    const TileKey a{3, 1, 1}, b{3, 2, 1}, c{3, 3, 1};
    QImage tile(256, 256, QImage::Format_RGB32);
    cache.insert(a, tile);
    cache.insert(b, tile);
    ASSERT_NE(cache.find(a), nullptr);  // a is now the fresher one
    cache.insert(c, tile);
    EXPECT_TRUE(cache.contains(a));
    EXPECT_FALSE(cache.contains(b));
    EXPECT_TRUE(cache.contains(c));
    cache.setCapacity(1);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.contains(c));
}

TEST(TileCacheTest, StoresImagesReadyToBlit) {
    // Decoded and rendered tiles come with an alpha channel even where every
    // pixel is opaque; kept without one, they are copied, not blended.
    const struct {
        QImage::Format in;
        QRgb fill;
        bool oneClearPixel;
        QImage::Format kept;
    } cases[] = {
        {QImage::Format_RGB32, 0, false, QImage::Format_RGB32},
        {QImage::Format_RGB888, 0, false, QImage::Format_RGB32},
        {QImage::Format_ARGB32, 0, false, QImage::Format_ARGB32_Premultiplied},
        {QImage::Format_Indexed8, 0, false, QImage::Format_RGB32},
        {QImage::Format_ARGB32_Premultiplied, qRgb(40, 90, 200), false, QImage::Format_RGB32},
        {QImage::Format_ARGB32, qRgb(40, 90, 200), false, QImage::Format_RGB32},
        {QImage::Format_ARGB32_Premultiplied, qRgb(40, 90, 200), true,
         QImage::Format_ARGB32_Premultiplied},
    };
    TileCache cache;
    for (const auto& c : cases) {
        QImage image(4, 4, c.in);
        if (c.in == QImage::Format_Indexed8) image.setColorTable({qRgb(10, 20, 30)});
        image.fill(c.fill);
        if (c.oneClearPixel) image.setPixel(3, 3, 0);
        cache.insert({0, 0, 0}, image);
        const QImage* kept = cache.find({0, 0, 0});
        EXPECT_EQ(kept->format(), c.kept) << c.in;
        EXPECT_EQ(kept->pixel(1, 1), image.pixel(1, 1)) << c.in;
    }
}

// A tile that announces more pixels costs more room: the bound is in bytes,
// so a few large tiles cannot hold gigabytes between them.
TEST(TileCacheTest, IsBoundedByTheBytesOfItsImages) {
    TileCache cache(8);  // room for eight tiles of 256 x 256
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int x = 0; x < 8; ++x) cache.insert({4, x, 0}, tile);
    EXPECT_EQ(cache.size(), 8);

    QImage large(512, 512, QImage::Format_RGB32);  // four tiles' worth
    large.fill(Qt::white);
    cache.insert({4, 0, 1}, large);
    EXPECT_EQ(cache.size(), 5);
    EXPECT_TRUE(cache.contains({4, 0, 1}));
    EXPECT_FALSE(cache.contains({4, 3, 0})) << "the tiles used longest ago go first";
    EXPECT_TRUE(cache.contains({4, 4, 0}));
    EXPECT_LE(cache.bytes(), cache.maxBytes());

    QImage huge(2048, 2048, QImage::Format_RGB32);  // more than the whole cache
    huge.fill(Qt::white);
    cache.insert({4, 1, 1}, huge);
    EXPECT_FALSE(cache.contains({4, 1, 1}));
    EXPECT_EQ(cache.find({4, 1, 1}), nullptr);
    EXPECT_EQ(cache.size(), 5) << "a tile too large to keep must not push out the others";

    // However many tiles a view asks to keep, the bytes stay within the bound.
    TileCache view(300);
    for (int x = 0; x < 300; ++x) view.insert({9, x, 0}, tile);
    EXPECT_LE(view.bytes(), TileCache::kDefaultMaxBytes);
    EXPECT_EQ(view.size(), int(TileCache::kDefaultMaxBytes / TileCache::kTileBytes));
    EXPECT_EQ(view.capacity(), 300);
}

TEST(ScaledTilesTest, CopiesBeyondTheirBoundGoOldestFirstButNeverThisFramesOwn) {
    const QSize device(512, 512);  // 1 MiB a copy
    ScaledTiles scaled(3 * 1024 * 1024);
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int x = 0; x < 6; ++x) {
        scaled.get({5, x, 0}, tile, device, false);
        scaled.endFrame();
    }
    EXPECT_LE(scaled.bytes(), 3 * 1024 * 1024);
    EXPECT_EQ(scaled.size(), 3);

    // A frame that needs more than the bound keeps what it drew.
    for (int x = 0; x < 5; ++x) scaled.get({5, x, 1}, tile, device, false);
    scaled.endFrame();
    EXPECT_EQ(scaled.size(), 5);
}

TEST(ScaledTilesTest, ADroppedCopyLendsItsPixelsToTheNextButNeverPixelsHeldElsewhere) {
    const QSize device(512, 512);  // 1 MiB a copy
    ScaledTiles scaled(3 * 1024 * 1024);
    QImage white(256, 256, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage black(256, 256, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The renderer holding the first copy while it is dropped.
    const QImage held = scaled.get({5, 0, 0}, white, device, true);
    scaled.endFrame();
    std::vector<const uchar*> dropped;
    for (int x = 1; x < 3; ++x) {
        dropped.push_back(scaled.get({5, x, 0}, white, device, true).constBits());
        scaled.endFrame();
    }
    for (int x = 3; x < 6; ++x) {
        const QImage& copy = scaled.get({5, x, 0}, black, device, true);
        if (x == 5) {
            EXPECT_NE(std::find(dropped.begin(), dropped.end(), copy.constBits()), dropped.end())
                << "a new image for a copy while a dropped one's pixels were free";
        }
        scaled.endFrame();
    }
    EXPECT_EQ(held.pixel(10, 10), qRgb(255, 255, 255)) << "pixels still held were painted over";
    EXPECT_LE(scaled.bytes(), 3 * 1024 * 1024);
}

namespace {
// A tile with detail in both directions and hard edges, where two ways of
// scaling disagree most.
QImage patternedTile(bool alpha) {
    QImage tile(256, 256, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int a = alpha ? 128 + (x + y) % 128 : 255;
            tile.setPixelColor(
                x, y, QColor((x * 7) % 256, (y * 5) % 256, ((x / 16 + y / 16) % 2) * 255, a));
        }
    return tile;
}

int worstChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

struct CopyCase {
    const char* name;
    QSize size;
    bool alpha;
};
}  // namespace

class ScaledTilesLookTest : public ::testing::TestWithParam<CopyCase> {};

// A still map blits the copies; a gliding one draws the tiles scaled: the two
// must look the same, or the map jumps when a glide lands.
TEST_P(ScaledTilesLookTest, ASmoothCopyLooksLikeTheTileDrawnScaled) {
    const CopyCase c = GetParam();
    const QImage tile = patternedTile(c.alpha);
    ScaledTiles scaled;
    const QImage copy = scaled.get({3, 1, 1}, tile, c.size, true);
    ASSERT_EQ(copy.size(), c.size);

    QImage direct(c.size, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    QPainter p(&direct);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(c.size)), tile);
    p.end();
    EXPECT_LE(
        worstChannelDifference(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied), direct),
        2);

    // Made in parts between frames, the same to the bit, and no copy until whole.
    ScaledTiles parts;
    int turns = 1;
    while (!parts.makePart({3, 1, 1}, tile, c.size, 180)) {
        EXPECT_FALSE(parts.has({3, 1, 1}, tile, c.size)) << "a part taken for a copy";
        ++turns;
    }
    EXPECT_EQ(turns, (c.size.height() + 179) / 180);
    EXPECT_EQ(parts.get({3, 1, 1}, tile, c.size, true), copy);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledTilesLookTest,
                         ::testing::Values(CopyCase{"PhoneWindow", {256, 256}, false},
                                           CopyCase{"Phone", {384, 384}, false},
                                           CopyCase{"LargeScreen", {576, 576}, false},
                                           CopyCase{"Fractional", {301, 299}, false},
                                           CopyCase{"Shrunk", {181, 181}, false},
                                           CopyCase{"WithAlpha", {576, 576}, true}),
                         [](const ::testing::TestParamInfo<CopyCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
