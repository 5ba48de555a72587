#include "stage/OpaquePixels.h"

namespace {
bool opaqueAt(const QRgb* row, int x) {
    return qAlpha(row[x]) == 255;
}

// Every pixel's alpha ANDed: a loop the compiler vectorises, where stopping at
// the first transparent pixel would not be.
bool rowOpaque(const QImage& image, int y, int left, int right) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb all = 0xFFFFFFFFu;
    for (int x = left; x <= right; ++x) all &= row[x];
    return qAlpha(all) == 255;
}

bool readable(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied ||
           image.format() == QImage::Format_RGB32;
}
}  // namespace

bool allOpaque(const QImage& image, const QRect& area) {
    if (!readable(image)) return false;
    const QRect r = area & image.rect();
    if (image.format() == QImage::Format_RGB32) return true;
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (!rowOpaque(image, y, r.left(), r.right())) return false;
    return true;
}

QRect opaqueCore(const QImage& image) {
    if (image.isNull() || !readable(image)) return {};
    if (allOpaque(image, image.rect())) return image.rect();
    // The longest opaque run of the middle row: an image kept wider than its
    // content (a screen that slid) has it off centre.
    const int cy = image.height() / 2;
    const auto* middle = reinterpret_cast<const QRgb*>(image.constScanLine(cy));
    int left = 0, right = -1;
    for (int x = 0; x < image.width();) {
        if (!opaqueAt(middle, x)) {
            ++x;
            continue;
        }
        const int from = x;
        while (x < image.width() && opaqueAt(middle, x)) ++x;
        if (x - from > right + 1 - left) {
            left = from;
            right = x - 1;
        }
    }
    if (right < left) return {};
    int top = cy, bottom = cy;
    while (top > 0 && rowOpaque(image, top - 1, left, right)) --top;
    while (bottom < image.height() - 1 && rowOpaque(image, bottom + 1, left, right)) ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
