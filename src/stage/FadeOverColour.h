#pragma once
// An opaque picture faded over a plain colour, in one pass into the device's
// pixels: a screen fading out over the window's background. Filling the
// background and then blending the picture over it reads and writes the
// device's pixels twice more than this does, and at a phone's screen size
// those pixels do not fit in the processor's cache.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// Writes `area` of `device` (ARGB32_Premultiplied or RGB32) with the pixels of
// `picture` from `from` on (the pixel that lands on area's top left), whose
// alpha must be 255 there, at `opacity` over the opaque `colour`: what filling
// the area with the colour and drawing the picture over it at that opacity
// gives, to within two steps of a channel. False, writing nothing, where that
// cannot be done: other formats, a colour not opaque, an area or a part of
// the picture outside its image, a device image shared with another holder.
bool fadeOverColour(QImage& device, const QRect& area, const QImage& picture, QPoint from,
                    double opacity, QRgb colour);
