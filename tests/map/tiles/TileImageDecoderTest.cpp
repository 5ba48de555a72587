// The tile decoder on images of every size around the bound: the size is
// read from the header, and a tile no source serves is refused unread.
#include <gtest/gtest.h>

#include <QBuffer>

#include "map/support/PngTile.h"
#include "map/tiles/TileImageDecoder.h"

namespace {

// Writes a plain picture of the given size. A buffer has no file name to tell the format from, so
// it is passed explicitly. If Qt cannot write that format the bytes stay empty, and a row
// expecting "refused" or a tile fails.
QByteArray encoded(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(TileImageDecoderTest, RefusesWhatNoTileSourceServes) {
    // Each side is bounded by itself, not the area: 5700 x 8 is 45,600 pixels, fewer than the
    // 65,536 of an ordinary tile, and is still refused. The cut PNG keeps its complete size
    // header, which ends at byte 33, so it fails on its missing pixels.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reasonContains;  // nullptr: decoded
    } cases[] = {
        {"a tile", pngTile(Qt::red), nullptr},
        {"a JPEG tile", encoded({256, 256}, "JPG"), nullptr},
        {"a retina tile", encoded({512, 512}, "PNG"), nullptr},
        {"as large as allowed", hugePng(TileImageDecoder::kMaxSide), nullptr},
        {"one pixel too wide", encoded({TileImageDecoder::kMaxSide + 1, 16}, "PNG"), "refused"},
        {"a tall strip", encoded({16, 3000}, "PNG"), "refused"},
        {"4096 a side in a few KB", hugePng(4096), "4096 x 4096 pixels refused"},
        {"a JPEG of 5700 a side", encoded({5700, 8}, "JPG"), "refused"},
        {"text", "<html>no tile here</html>", "not an image"},
        {"nothing", QByteArray(), "not an image"},
        {"a cut PNG", pngTile(Qt::blue).left(60), "not an image"},
    };
    for (const auto& c : cases) {
        const Result<QImage> image = TileImageDecoder::decode(c.bytes);
        if (!c.reasonContains) {
            ASSERT_TRUE(image.ok()) << c.what << ": " << image.error().toStdString();
            // Whatever the file held, even a JPEG without transparency, the decoder returns this
            // one pixel format.
            EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied) << c.what;
        } else {
            ASSERT_FALSE(image.ok()) << c.what;
            EXPECT_TRUE(image.error().contains(QLatin1String(c.reasonContains)))
                << c.what << ": " << image.error().toStdString();
        }
    }
}

}  // namespace
