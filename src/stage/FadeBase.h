#pragma once
// The screen fading over the window's background, when it is the first thing
// a render draws in its region (Check at the arrival, a screen fading out in
// a switch, the list picker's backdrop): where its picture is opaque the
// background is not filled, and the picture is faded over the background's
// colour straight into the window's image (fadeOverColour), one pass instead
// of a fill and a blend.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QTransform>

class DisplayObject;
class QColor;
class QPainter;
class RenderFrame;
class RenderList;

struct FadeBase {
    const DisplayObject* object = nullptr;  // none found
    // The picture is the object's cache image, or with `ownDrawing` the one
    // its paintContent() copies (DisplayObject::Description::picture).
    bool ownDrawing = false;
    QImage picture;
    QPoint at;   // where the picture's top left lands on the device
    QRect core;  // its opaque part, in device pixels
    QRgb colour = 0;
    QImage* device = nullptr;

    // Looks for it through containers that draw nothing of their own, in the
    // order of drawing: what draws nothing in `region` is skipped; a current
    // cache at partial opacity, or an object drawing one rasterised picture
    // at partial opacity, is it; anything else drawn there first, or a mask
    // on the way, means none. None either unless `painter` paints into an
    // unshared image of its own, pixel for pixel, over an opaque background.
    // `list`: the render's, the stage its top.
    static FadeBase find(QPainter& painter, const RenderList& list, const QRegion& region,
                         const QColor* background, const RenderFrame& frame);
    // Writes the opaque part within `region`; answers what is left of
    // `region` for the object to draw as ever.
    QRegion fadeInto(QPainter& painter, const QRegion& region, double opacity) const;
};
