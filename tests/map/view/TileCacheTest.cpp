// The view's bounded tile store: the tile used longest ago goes first, and
// images are kept in a format that blits without conversion.
#include <gtest/gtest.h>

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
