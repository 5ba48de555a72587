#pragma once
// Where a subtree paints nothing but fully opaque pixels, so that what lies
// beneath there need not be drawn: a map covering a screen's background is
// the case that pays, some two thirds of a large screen in every frame of a
// glide. One rectangle, the largest found, and conservative: rounded inward
// to whole device pixels, empty under rotation, partial opacity, or a mask
// that is not a plain rectangle. A cached object covers what its image's
// pixels were found to cover, and only while that image is current.
#include <QRect>
#include <QTransform>

class DisplayObject;
class RenderFrame;

// `toDevice`: the object's local units to the device; `stageToDevice`: the
// stage's, for masks, which are placed on the stage; `frame` says which
// caches its walk draws live. `childrenCover`: the largest cover among the
// object's children, found first. With `fromContent`, a cached object covers
// what it draws itself, not its image: what its cache's redraw paints over.
QRect opaqueCover(const DisplayObject& object, const QTransform& toDevice,
                  const QTransform& stageToDevice, const RenderFrame& frame,
                  const QRect& childrenCover, bool fromContent = false);
// Pixels in `r`, none when it is empty.
inline qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}
