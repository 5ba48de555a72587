/*
 * Fills the area row by row: one row is widened from a row of the half picture, and the next is
 * mostly a copy of the row just written. Parity is counted from the origin, so areas starting on
 * odd pixels still line up.
 */
#include "map/view/PixelDoubling.h"

#include <cstring>

namespace {
using Pixels4 = quint32 __attribute__((vector_size(16)));
}  // namespace

void doublePixels(QImage& target, const QRect& area, QPoint origin, const QImage& half) {
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int width = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<quint32*>(bits + y * stride) + area.left();
        // The area's first row is widened even when odd, as the row above it is not written here.
        if (y > area.top() && ((y - origin.y()) & 1)) {
            std::memcpy(out, bits + (y - 1) * stride + area.left() * 4, size_t(width) * 4);
            continue;
        }
        const auto* in = reinterpret_cast<const quint32*>(half.constScanLine((y - origin.y()) / 2));
        int x = area.left();
        // With origin 0 and left edge 5, in[2] is written once, x becomes 6 and in moves on by 3.
        if ((x - origin.x()) & 1) *out++ = in[(x++ - origin.x()) / 2];
        in += (x - origin.x()) / 2;
        const int pairs = (area.right() + 1 - x) / 2;
        int i = 0;
        // Four pixels at a time, each put twice by a shuffle: a quarter of
        // the instructions of the loop below.
        for (; i + 4 <= pairs; i += 4) {
            Pixels4 four;
            std::memcpy(&four, in + i, sizeof four);
            const Pixels4 low = __builtin_shufflevector(four, four, 0, 0, 1, 1);
            const Pixels4 high = __builtin_shufflevector(four, four, 2, 2, 3, 3);
            std::memcpy(out + 2 * i, &low, sizeof low);
            std::memcpy(out + 2 * i + 4, &high, sizeof high);
        }
        for (; i < pairs; ++i) {
            // Both halves are equal, so byte order does not matter.
            const quint64 twice = quint64(in[i]) | (quint64(in[i]) << 32);
            std::memcpy(out + 2 * i, &twice, sizeof twice);
        }
        if ((area.right() + 1 - x) & 1) out[2 * pairs] = in[pairs];
    }
}
