/*
 * Decodes tile bytes in steps of rising cost: recognising the format, checking the announced size,
 * then decoding the pixels and converting them to premultiplied ARGB32. Each refusal comes back as
 * an Error with its reason, never as a null image.
 */
#include "map/tiles/TileImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>

namespace TileImageDecoder {

void limitAllocations() {
    // Once: Qt's setting is a plain value that decoding threads read.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMiB); });
}

namespace {
bool tooLarge(QSize size) {
    // 1024 x 1024 passes; 1025 on either side is refused.
    return size.width() > kMaxSide || size.height() > kMaxSide;
}
QString refused(QSize size) {
    return QStringLiteral("tile of %1 x %2 pixels refused (at most %3 a side)")
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxSide);
}
}  // namespace

Result<QImage> decode(const QByteArray& bytes) {
    QBuffer buffer;
    // QBuffer takes new data only while closed, so this comes before open().
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return Error{QStringLiteral("not an image")};
    QImageReader reader(&buffer);
    if (!reader.canRead()) return Error{QStringLiteral("not an image")};
    // Only the header is read here; the pixels come with read().
    const QSize announced = reader.size();
    if (announced.isValid() && tooLarge(announced)) return Error{refused(announced)};
    QImage image = reader.read();
    if (image.isNull()) return Error{QStringLiteral("not an image: %1").arg(reader.errorString())};
    // Checked again because a header without a valid size skipped the first test.
    if (tooLarge(image.size())) return Error{refused(image.size())};
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace TileImageDecoder
