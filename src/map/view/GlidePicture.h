#pragma once
// The map as a zoom glide found it, at device resolution, for the frames of
// the glide: each is this one picture scaled and shifted to where the camera
// is now, in one nearest-pixel draw, where drawing every tile scaled cost
// several times as much. It stands in after the glide lands too, until the
// level it lands on is ready, so the map changes level once. A cache of the
// tile layer: drawn at the first frame that asks for the camera, its memory
// kept for the next glide (a new image's first touch costs a page fault per
// 4 KiB, as much as the drawing).
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <functional>

#include "map/view/MapCamera.h"

class QPainter;

class GlidePicture {
public:
    // Draws the picture of `from` as `to` shows it, within the view's device
    // area on `painter` (whose world transform maps view units to device
    // pixels by a scale and a shift; anything else is refused). `draw` paints
    // the map of `from`, when the picture is not of that camera and device
    // yet, onto a painter set up as `painter` is but on the picture. Answers
    // the device pixels it covered, whole ones, or nothing when it drew nothing.
    // `version`: of what `draw` draws; a new one (a tile arrived) draws anew.
    // Where a unit of `from`'s view spans kHalvedFromDevicePixels or more
    // (a phone's screen), the picture is scaled at half the device's
    // resolution and each pixel doubled (a quarter of the scaling and one
    // exact doubling), when the painter draws on an image through a plain
    // rectangle.
    QRect paint(QPainter& painter, const MapCamera& from, const MapCamera& to, quint64 version,
                const std::function<void(QPainter&)>& draw);
    static constexpr double kHalvedFromDevicePixels = 1.5;
    // Makes the memory of a picture for the view's device area on `painter`
    // ahead of the first glide, touched, so that glide's first frame does not
    // pay its page faults. At rest, where a paint of the map is a frame of
    // nothing else moving.
    void reserve(const QPainter& painter, const QSizeF& view);
    // The device transform of the picture kept, identity when there is none.
    const QTransform& device() const { return device_; }
    bool isEmpty() const { return !drawn_; }
    // The camera of the picture kept.
    const MapCamera& camera() const { return camera_; }
    // Pictures drawn, and frames (or stripes) drawn from one, ever: what a
    // glide spares shows as many frames from one picture (tests, benchmarks).
    quint64 drawCount() const { return draws_; }
    quint64 showCount() const { return shows_; }
    quint64 halvedShowCount() const { return halvedShows_; }

    // Where a point of `from`'s view lies in `to`'s, both in view units: a
    // scale about the view's middle and a shift, as the centre and zoom moved.
    static QTransform between(const MapCamera& from, const MapCamera& to);

private:
    bool isOf(const MapCamera& camera, const QTransform& device, quint64 version) const;
    // Draws `drawn` (device pixels) halved and doubled, straight into the
    // painter's image; whether it could. `move`: picture pixels to device.
    bool drawHalved(QPainter& painter, const QRect& drawn, const QTransform& move);
    // Makes image_ of that size unless it is.
    void makeImage(QSize size);
    void redraw(const MapCamera& camera, const QPainter& painter, const QRect& area,
                const std::function<void(QPainter&)>& draw);

    QImage image_;
    QImage half_;  // a frame's scaling at half resolution, kept: one every frame
    bool drawn_ = false;
    MapCamera camera_;
    QTransform device_;
    quint64 version_ = 0;
    quint64 draws_ = 0, shows_ = 0, halvedShows_ = 0;
    QPoint origin_;  // the device pixel of the picture's top left
};
