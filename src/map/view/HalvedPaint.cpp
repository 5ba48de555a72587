#include "map/view/HalvedPaint.h"

#include <QPainter>
#include <cstring>

namespace {
int floorEven(int v) {
    return v >= 0 ? v & ~1 : -((-v + 1) & ~1);
}

// Each pixel twice, on each row twice.
void doubleInto(QImage& to, const QImage& from) {
    const int width = to.width(), height = to.height();
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<quint32*>(to.scanLine(y));
        if (y & 1) {
            std::memcpy(out, to.constScanLine(y - 1), size_t(width) * 4);
            continue;
        }
        const auto* in = reinterpret_cast<const quint32*>(from.constScanLine(y / 2));
        const int pairs = width / 2;
        for (int i = 0; i < pairs; ++i) {
            const quint64 twice = quint64(in[i]) | (quint64(in[i]) << 32);
            std::memcpy(out + 2 * i, &twice, sizeof twice);
        }
        if (width & 1) out[width - 1] = in[pairs];
    }
}
}  // namespace

void HalvedPaint::paint(QPainter& painter, const QRect& area,
                        const std::function<void(QPainter&)>& paint) {
    if (area.isEmpty()) return;
    // On a grid of even device pixels, so that the stripes of one frame agree.
    const int left = floorEven(area.left()), top = floorEven(area.top());
    const QSize full(area.right() + 1 - left, area.bottom() + 1 - top);
    const QSize half((full.width() + 1) / 2, (full.height() + 1) / 2);
    if (half_.width() < half.width() || half_.height() < half.height())
        half_ = QImage(half.expandedTo(half_.size()), QImage::Format_RGB32);
    if (doubled_.width() < full.width() || doubled_.height() < full.height())
        doubled_ = QImage(full.expandedTo(doubled_.size()), QImage::Format_RGB32);
    {
        QPainter p(&half_);
        p.setClipRect(QRect(QPoint(0, 0), half));
        p.setRenderHints(painter.renderHints());
        p.setWorldTransform(painter.worldTransform() * QTransform::fromTranslate(-left, -top) *
                            QTransform::fromScale(0.5, 0.5));
        paint(p);
    }
    // The top left of the kept image, without a copy.
    QImage to(doubled_.bits(), full.width(), full.height(), doubled_.bytesPerLine(),
              QImage::Format_RGB32);
    doubleInto(to, half_);
    painter.save();
    painter.setWorldTransform(QTransform());
    // The even grid may start a pixel before the area: that column is not ours.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawImage(QPoint(left, top), to);
    painter.restore();
}
