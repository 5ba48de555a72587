#include "map/view/GlidePicture.h"

#include <QPainter>
#include <cmath>

#include "map/view/PixelDoubling.h"

namespace {
int floorEven(int v) {
    return v >= 0 ? v & ~1 : -((-v + 1) & ~1);
}
}  // namespace

QTransform GlidePicture::between(const MapCamera& from, const MapCamera& to) {
    const double k = to.worldUnits() / from.worldUnits();
    QPointF shift = from.centre - to.centre;
    // The shorter way round the world, as the view shows its copy nearest the centre.
    if (shift.x() > 0.5) shift.rx() -= 1.0;
    if (shift.x() < -0.5) shift.rx() += 1.0;
    const QPointF half0(from.size.width() / 2, from.size.height() / 2);
    const QPointF half(to.size.width() / 2, to.size.height() / 2);
    const QPointF offset = half + shift * to.worldUnits() - half0 * k;
    return QTransform(k, 0, 0, k, offset.x(), offset.y());
}

bool GlidePicture::isOf(const MapCamera& camera, const QTransform& device, quint64 version) const {
    return drawn_ && version_ == version && camera_.centre == camera.centre &&
           camera_.zoom == camera.zoom && camera_.size == camera.size && device_ == device;
}

void GlidePicture::makeImage(QSize size) {
    if (image_.size() == size && image_.isDetached()) return;
    // One format whatever the painter draws on: the window's image and a
    // screen's cache may differ, and a picture made anew for each costs its
    // page faults every time. Opaque premultiplied pixels are RGB32 ones too.
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    drawn_ = false;
}

void GlidePicture::reserve(const QPainter& painter, const QSizeF& view) {
    const QTransform device = painter.worldTransform();
    if (device.type() > QTransform::TxScale) return;
    const QSize size = device.mapRect(QRectF(QPointF(0, 0), view)).toAlignedRect().size();
    if (image_.size() == size) return;
    makeImage(size);
    image_.fill(0);
}

void GlidePicture::redraw(const MapCamera& camera, const QPainter& painter, const QRect& area,
                          const std::function<void(QPainter&)>& draw) {
    const QTransform device = painter.worldTransform();
    makeImage(area.size());
    drawn_ = !image_.isNull();
    if (!drawn_) return;
    ++draws_;
    camera_ = camera;
    device_ = device;
    origin_ = area.topLeft();
    QPainter p(&image_);
    p.setRenderHints(painter.renderHints());
    p.setWorldTransform(device * QTransform::fromTranslate(-origin_.x(), -origin_.y()));
    draw(p);
}

bool GlidePicture::drawHalved(QPainter& painter, const QRect& drawn, const QTransform& move) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    auto* target = static_cast<QImage*>(device);
    // Pixels of a shared image would change for its other holders too.
    if (!target->isDetached() || !target->rect().contains(drawn) ||
        (target->format() != QImage::Format_ARGB32_Premultiplied &&
         target->format() != QImage::Format_RGB32))
        return false;
    painter.save();
    painter.setWorldTransform(QTransform());
    const bool rectangular = !painter.hasClipping() || [&] {
        const QRegion clip = painter.clipRegion();
        return clip.rectCount() == 1 && clip.boundingRect().contains(drawn);
    }();
    painter.restore();
    if (!rectangular || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // On a grid of even device pixels, so that the stripes of one frame agree.
    const QPoint origin(floorEven(drawn.left()), floorEven(drawn.top()));
    const QSize size((drawn.right() + 2 - origin.x()) / 2, (drawn.bottom() + 2 - origin.y()) / 2);
    if (half_.width() < size.width() || half_.height() < size.height() ||
        half_.format() != image_.format())
        half_ = QImage(size.expandedTo(half_.size()), image_.format());
    {
        QPainter p(&half_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRectF covers(QPointF(origin), QSizeF(size) * 2);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image_,
                    move.inverted().mapRect(covers).translated(-QPointF(origin_)));
    }
    doublePixels(*target, drawn, origin, half_);
    return true;
}

QRect GlidePicture::paint(QPainter& painter, const MapCamera& from, const MapCamera& to,
                          quint64 version, const std::function<void(QPainter&)>& draw) {
    const QTransform device = painter.worldTransform();
    if (device.type() > QTransform::TxScale) return {};
    const QRect whole = device.mapRect(QRectF(QPointF(0, 0), to.size)).toAlignedRect();
    if (!isOf(from, device, version)) {
        version_ = version;
        const QRect area = device.mapRect(QRectF(QPointF(0, 0), from.size)).toAlignedRect();
        redraw(from, painter, area, draw);
        if (!drawn_) return {};
    }
    // Device pixels of the picture to device pixels now.
    const QTransform move = device.inverted() * between(from, to) * device;
    const QRectF placed = move.mapRect(QRectF(origin_, image_.size()));
    // Whole pixels, so that what the picture leaves uncovered is exactly the rest.
    const QRect snapped(
        QPoint(int(std::lround(placed.left())), int(std::lround(placed.top()))),
        QPoint(int(std::lround(placed.right())) - 1, int(std::lround(placed.bottom())) - 1));
    const QRect covered = snapped & whole;
    if (covered.isEmpty()) return {};
    // A paint of one stripe draws that stripe's part alone.
    QRect drawn = covered;
    if (painter.hasClipping()) drawn &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (drawn.isEmpty()) return covered;
    // Device pixels a unit of `from`'s view spans now.
    const double unit = std::min(device.m11(), device.m22()) * move.m11();
    if (unit >= kHalvedFromDevicePixels && drawHalved(painter, drawn, move)) {
        ++shows_;
        ++halvedShows_;
        return covered;
    }
    const QRectF source = move.inverted().mapRect(QRectF(drawn)).translated(-QPointF(origin_));
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRectF(drawn), image_, source);
    ++shows_;
    painter.restore();
    return covered;
}
