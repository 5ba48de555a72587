#include "map/view/HalvedPaint.h"

#include <QPainter>
#include <cstring>

#include "stage/Renderer.h"

namespace {
int floorEven(int v) {
    return v >= 0 ? v & ~1 : -((-v + 1) & ~1);
}

using Pixels4 = quint32 __attribute__((vector_size(16)));

// Each pixel of `half` twice, on each row twice, into `area` of the pixels at
// `bits`, where the half picture's top left lies at `origin`; odd edges take
// the half pixel they fall in.
void doubleInto(uchar* bits, qsizetype stride, const QRect& area, QPoint origin,
                const QImage& half) {
    const int width = area.width();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<quint32*>(bits + y * stride) + area.left();
        if (y > area.top() && ((y - origin.y()) & 1)) {
            std::memcpy(out, bits + (y - 1) * stride + area.left() * 4, size_t(width) * 4);
            continue;
        }
        const auto* in = reinterpret_cast<const quint32*>(half.constScanLine((y - origin.y()) / 2));
        int x = area.left();
        if ((x - origin.x()) & 1) *out++ = in[(x++ - origin.x()) / 2];
        in += (x - origin.x()) / 2;
        const int pairs = (area.right() + 1 - x) / 2;
        int i = 0;
        // Four pixels at a time, each put twice by a shuffle: the compiler's
        // vectors, SSE2 or NEON, at a quarter of the instructions of the loop below.
        for (; i + 4 <= pairs; i += 4) {
            Pixels4 four;
            std::memcpy(&four, in + i, sizeof four);
            const Pixels4 low = __builtin_shufflevector(four, four, 0, 0, 1, 1);
            const Pixels4 high = __builtin_shufflevector(four, four, 2, 2, 3, 3);
            std::memcpy(out + 2 * i, &low, sizeof low);
            std::memcpy(out + 2 * i + 4, &high, sizeof high);
        }
        for (; i < pairs; ++i) {
            const quint64 twice = quint64(in[i]) | (quint64(in[i]) << 32);
            std::memcpy(out + 2 * i, &twice, sizeof twice);
        }
        if ((area.right() + 1 - x) & 1) out[2 * pairs] = in[pairs];
    }
}
}  // namespace

bool HalvedPaint::doubleOnto(QPainter& painter, const QRect& area, QPoint origin) const {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    // Pixels of a shared image would change for its other holders too.
    if (!image->isDetached() || !image->rect().contains(area) ||
        (image->format() != QImage::Format_ARGB32_Premultiplied &&
         image->format() != QImage::Format_RGB32))
        return false;
    painter.save();
    painter.setWorldTransform(QTransform());
    const bool rectangular = !painter.hasClipping() || [&] {
        const QRegion clip = painter.clipRegion();
        return clip.rectCount() == 1 && clip.boundingRect().contains(area);
    }();
    painter.restore();
    if (!rectangular) return false;
    // Straight into the device, past the painter, which holds no pixels of its
    // own: the opaque half picture's pixels (0xffRRGGBB) are premultiplied as they are.
    doubleInto(image->bits(), image->bytesPerLine(), area, origin, half_);
    return true;
}

QSize HalvedPaint::halfSizeOf(const QRect& whole) {
    // On a grid of even device pixels, so that the stripes of one frame agree.
    const int left = floorEven(whole.left()), top = floorEven(whole.top());
    const QSize full(whole.right() + 1 - left, whole.bottom() + 1 - top);
    return {(full.width() + 1) / 2, (full.height() + 1) / 2};
}

bool HalvedPaint::needsReserve(const QRect& whole) const {
    const QSize half = halfSizeOf(whole);
    return !whole.isEmpty() && (half_.width() < half.width() || half_.height() < half.height());
}

bool HalvedPaint::reserve(const QRect& whole) {
    if (!needsReserve(whole)) return false;
    const QSize half = halfSizeOf(whole);
    half_ = QImage(half.expandedTo(half_.size()), QImage::Format_RGB32);
    half_.fill(0);
    pass_ = 0;  // nothing drawn in it yet
    return true;
}

QPoint HalvedPaint::paintHalf(QPainter& painter, const QRect& whole,
                              const std::function<void(QPainter&)>& draw) {
    const int left = floorEven(whole.left()), top = floorEven(whole.top());
    const QSize half = halfSizeOf(whole);
    if (half_.width() < half.width() || half_.height() < half.height())
        half_ = QImage(half.expandedTo(half_.size()), QImage::Format_RGB32);
    QPainter p(&half_);
    p.setRenderHints(painter.renderHints());
    const QTransform into = painter.worldTransform() * QTransform::fromTranslate(-left, -top) *
                            QTransform::fromScale(0.5, 0.5);
    for (int y = 0; y < half.height(); y += Renderer::kStripeRows) {
        p.setWorldTransform(QTransform());
        p.setClipRect(
            QRect(0, y, half.width(), std::min(Renderer::kStripeRows, half.height() - y)));
        p.setWorldTransform(into);
        draw(p);
    }
    return {left, top};
}

void HalvedPaint::doubleArea(QPainter& painter, const QRect& area, QPoint origin) {
    if (doubleOnto(painter, area, origin)) return;
    const int left = floorEven(area.left()), top = floorEven(area.top());
    const QSize full(area.right() + 1 - left, area.bottom() + 1 - top);
    if (doubled_.width() < full.width() || doubled_.height() < full.height())
        doubled_ = QImage(full.expandedTo(doubled_.size()), QImage::Format_RGB32);
    // The top left of the kept image, without a copy.
    QImage to(doubled_.bits(), full.width(), full.height(), doubled_.bytesPerLine(),
              QImage::Format_RGB32);
    doubleInto(to.bits(), to.bytesPerLine(), QRect(QPoint(left, top), full).translated(-left, -top),
               origin - QPoint(left, top), half_);
    painter.save();
    painter.setWorldTransform(QTransform());
    // The even grid may start a pixel before the area: that column is not ours.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(QPoint(left, top), to);
    painter.restore();
}

void HalvedPaint::paint(QPainter& painter, const QRect& area,
                        const std::function<void(QPainter&)>& draw) {
    if (area.isEmpty()) return;
    pass_ = 0;  // what half_ holds is no one's to reuse
    doubleArea(painter, area, paintHalf(painter, area, draw));
}

void HalvedPaint::paint(QPainter& painter, const QRect& area, const QRect& whole, quint64 pass,
                        const std::function<void(QPainter&)>& draw) {
    // Outside a pass nothing says the next stripe shows the same.
    if (pass == 0 || !whole.contains(area)) return paint(painter, area, draw);
    if (area.isEmpty()) return;
    if (pass != pass_ || whole != whole_ || painter.worldTransform() != drawnWith_) {
        origin_ = paintHalf(painter, whole, draw);
        pass_ = pass;
        whole_ = whole;
        drawnWith_ = painter.worldTransform();
    }
    doubleArea(painter, area, origin_);
}
