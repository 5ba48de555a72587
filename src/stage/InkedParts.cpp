#include "stage/InkedParts.h"

#include <algorithm>

namespace {
bool blockInked(const QImage& image, const QRect& block) {
    for (int y = block.top(); y <= block.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // ORed, not stopped at the first ink: the loop vectorises.
        QRgb any = 0;
        for (int x = block.left(); x <= block.right(); ++x) any |= row[x];
        if (qAlpha(any) != 0) return true;
    }
    return false;
}

struct Span {
    int left, right;  // in pixels, inclusive
    friend bool operator==(const Span&, const Span&) = default;
};
}  // namespace

std::vector<QRect> inkedParts(const QImage& image, int block) {
    if (image.isNull()) return {};
    // Without an alpha channel to read, all of it may be ink.
    if (image.format() != QImage::Format_ARGB32_Premultiplied || block < 1) return {image.rect()};
    std::vector<QRect> parts;
    // The pieces of the band above, still growing downwards while each band
    // below has the very same spans.
    std::vector<size_t> open;
    std::vector<Span> openSpans;
    qint64 inked = 0;
    for (int top = 0; top < image.height(); top += block) {
        const int rows = std::min(block, image.height() - top);
        std::vector<Span> spans;
        for (int left = 0; left < image.width(); left += block) {
            const QRect b(left, top, std::min(block, image.width() - left), rows);
            if (!blockInked(image, b)) continue;
            inked += qint64(b.width()) * b.height();
            if (!spans.empty() && spans.back().right + 1 == b.left())
                spans.back().right = b.right();
            else
                spans.push_back({b.left(), b.right()});
        }
        if (spans == openSpans && !open.empty()) {
            for (size_t i : open) parts[i].setBottom(top + rows - 1);
            continue;
        }
        open.clear();
        for (const Span& s : spans) {
            open.push_back(parts.size());
            parts.emplace_back(QPoint(s.left, top), QPoint(s.right, top + rows - 1));
        }
        openSpans = std::move(spans);
    }
    // Mostly inked, one copy of it all costs less than many of its pieces.
    const qint64 whole = qint64(image.width()) * image.height();
    if (inked * 10 > whole * 7) return {image.rect()};
    return parts;
}
