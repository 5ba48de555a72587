// The view's bounded tile store: the tile used longest ago goes first, and
// images are kept in a format that blits without conversion.
#include <gtest/gtest.h>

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
    const struct {
        QImage::Format in;
        QImage::Format kept;
    } cases[] = {
        {QImage::Format_RGB32, QImage::Format_RGB32},
        {QImage::Format_RGB888, QImage::Format_RGB32},
        {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
        {QImage::Format_Indexed8, QImage::Format_RGB32},
    };
    TileCache cache;
    for (const auto& c : cases) {
        QImage image(4, 4, c.in);
        if (c.in == QImage::Format_Indexed8) image.setColorTable({qRgb(10, 20, 30)});
        image.fill(0);
        cache.insert({0, 0, 0}, image);
        EXPECT_EQ(cache.find({0, 0, 0})->format(), c.kept) << c.in;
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
