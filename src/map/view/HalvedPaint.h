#pragma once
// Paints at half the device's resolution and doubles the result into the
// device: a gliding map's tiles, which a phone's screen shows at two device
// pixels or more a tile pixel already, so that nearest-pixel scaling at full
// size drops to a quarter of the pixels and an exact doubling. The doubled picture goes
// through the painter, which keeps its clip, whatever shape it has.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

class QPainter;

class HalvedPaint {
public:
    // Draws what `paint` draws (with the painter it is given, whose world
    // transform is the caller's mapped to the half-size image) over `area`
    // (device pixels) of `painter`, which must draw opaquely there: the
    // doubled picture replaces what lay beneath.
    void paint(QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& draw);
    // The same for one stripe of a paint made in stripes: the half picture is
    // drawn once for all of `whole` (the most any stripe of `pass` may ask
    // for) and each stripe of the same pass, through the same transform, only
    // doubles its `area` of it. A view's tiles drawn once a frame, not once a
    // stripe, are most of what a glide frame saves.
    void paint(QPainter& painter, const QRect& area, const QRect& whole, quint64 pass,
               const std::function<void(QPainter&)>& draw);

    // Makes the half picture's image for `whole` ahead of the first paint
    // that needs it, its memory touched: its first touch in a glide's first
    // frame cost a page fault per 4 KiB. Whether it had to.
    bool reserve(const QRect& whole);
    bool needsReserve(const QRect& whole) const;

private:
    static QSize halfSizeOf(const QRect& whole);
    // Doubles the half picture straight into the painter's image, when it is
    // one, unshared, and clipped to a plain rectangle holding `area`.
    bool doubleOnto(QPainter& painter, const QRect& area, QPoint origin) const;

    // Draws the half picture of `whole` onto half_; answers where it lies on the device.
    QPoint paintHalf(QPainter& painter, const QRect& whole,
                     const std::function<void(QPainter&)>& draw);
    void doubleArea(QPainter& painter, const QRect& area, QPoint origin);

    QImage half_, doubled_;  // kept between frames: a glide paints one every frame
    // What half_ holds: the pass, the area and the transform it was drawn for.
    quint64 pass_ = 0;
    QRect whole_;
    QTransform drawnWith_;
    QPoint origin_;
};
